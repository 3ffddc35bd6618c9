{ Operators, their precedence, and the values they make. }
program Expressions;
const
  Ten = 10;
  Twice = Ten * 2;
  Greeting = 'Hi' + #32 + 'there';
var
  a, b: Integer;
  x: Double;
  s: string;
  ok: Boolean;
begin
  // precedence: not > * / div mod and > + - or > relational
  WriteLn(2 + 3 * 4, ' ', (2 + 3) * 4, ' ', 2 * 3 + 4 * 5, ' ', -2 * 3);
  WriteLn(7 div 2, ' ', -7 div 2, ' ', 7 mod 3, ' ', -7 mod 3, ' ', 7 / 2);
  WriteLn(1 shl 4, ' ', 256 shr 2, ' ', 6 and 3, ' ', 6 or 3, ' ', 6 xor 3, ' ', not 0);
  WriteLn(Twice, ' ', Greeting, ' ', $FF, ' ', 1.5e3, ' ', 2.5E-3);
  ok := not (1 > 2) and (3 > 2);
  WriteLn(ok, ' ', (1 = 1) or (1 div (Ten - 10) = 0), ' ', True xor True);
  a := 5; b := 3;
  WriteLn(a > b, ' ', a <= b, ' ', a <> b, ' ', 'abc' < 'abd', ' ', 'B' > 'a');
  x := a / b;
  WriteLn(x, ' ', a * 1.5, ' ', a + 0.25);
  s := 'It''s ' + 'a' + #13#10 + 'b' + #$41;
  WriteLn(Length(s), ' ', Copy(s, 1, 4), ' ', s[Length(s)]);
  WriteLn('5' + '6', ' ', '5' + 6, ' ', 6 + '5');
  WriteLn(a in [1, 3, 5], ' ', 'x' in ['a'..'z'], ' ', 'X' in ['a'..'z'], ' ', 4 in [1..3, 7]);
  // integers wrap instead of trapping
  WriteLn(9223372036854775807 + 1);
  WriteLn(Ord('A'), ' ', Chr(66), ' ', Ord(True), ' ', Integer('C'), ' ', Char(68));
end.
