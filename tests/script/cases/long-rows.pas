{ A row of more than sixteen operators is computed without nesting, and gives what the same row nested would:
  left to right, the variant rules of each operator, and and/or stopping as soon as the result is known. }
program P;
var i, n: Integer; s: string; v: Variant; b: Boolean;
function T(k: Integer): Boolean; begin n := n + 1; Result := k > 0; end;
begin
  i := 2;
  WriteLn(1 + i * 3 - 4 + 5 - 6 + 7 - 8 + 9 - 10 + 11 - 12 + 13 - 14 + 15 - 16 + 17 - 18 + i);
  v := '1';
  WriteLn(v + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18, ' items');
  s := 'a';
  WriteLn(s + 'b' + s + 'c' + s + 'd' + s + 'e' + s + 'f' + s + 'g' + s + 'h' + s + 'i' + s + 'j');
  s := s + 'b' + 'c' + 'd' + 'e' + 'f' + 'g' + 'h' + 'i' + 'j' + 'k' + 'l' + 'm' + 'n' + 'o' + 'p' + 'q' + 'r';
  WriteLn(s);
  n := 0;
  b := T(0) and T(1) and T(1) and T(1) and T(1) and T(1) and T(1) and T(1) and T(1) and T(1) and T(1) and T(1)
    and T(1) and T(1) and T(1) and T(1) and T(1) and T(1);
  WriteLn(b, ' ', n);
  n := 0;
  b := T(0) or T(0) or T(0) or T(1) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0)
    or T(0) or T(0) or T(0) or T(0) or T(0) or T(0);
  WriteLn(b, ' ', n);
  n := 0;
  b := T(1) and T(0) or T(1) and T(1) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0) or T(0)
    or T(0) or T(0) or T(0) or T(0) or T(0) or T(0);
  WriteLn(b, ' ', n);
  try
    WriteLn(1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 'x' + 19);
  except
    on E: Exception do WriteLn(E.ClassName, ': ', E.Message);
  end;
end.
