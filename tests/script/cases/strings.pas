{ The string routines. }
program Strings;
var
  s: string;
begin
  s := '  Hello, World  ';
  WriteLn('[', Trim(s), '] [', TrimLeft(s), '] [', TrimRight(s), ']');
  WriteLn(UpperCase('abc-ไทย'), ' ', LowerCase('ABC'), ' ', AnsiUpperCase('éa'), ' ', AnsiLowerCase('ÀB'));
  WriteLn(Copy('abcdef', 2, 3), '|', Copy('abcdef', 5, 10), '|', Copy('abcdef', 0, 2), '|', Copy('abc', 9, 1), '|', Copy('abcdef', 3));
  WriteLn(Pos('lo', 'hello lo'), ' ', Pos('x', 'hello'), ' ', Pos('', 'abc'), ' ', PosEx('lo', 'hello lo', 5));
  WriteLn(Length(''), ' ', Length('สวัสดี'), ' ', Length(s));
  s := 'abcdef';
  Delete(s, 2, 3);
  WriteLn(s);
  Insert('XYZ', s, 2);
  WriteLn(s);
  Delete(s, 10, 1);
  Insert('!', s, 100);
  WriteLn(s);
  WriteLn(StringReplace('a-b-c', '-', '+', []), ' ', StringReplace('a-b-c', '-', '+', [rfReplaceAll]),
    ' ', StringReplace('aXbxc', 'x', '_', [rfReplaceAll, rfIgnoreCase]));
  WriteLn(QuotedStr('it''s'), ' ', StringOfChar('*', 3), ' ', DupeString('ab', 3));
  WriteLn(LeftStr('abcdef', 2), ' ', RightStr('abcdef', 2), ' ', MidStr('abcdef', 3, 2), ' ', ReverseString('abc'));
  WriteLn(CompareText('abc', 'ABC'), ' ', SameText('abc', 'ABC'), ' ', CompareStr('a', 'b') < 0);
  WriteLn(ExtractFileName('C:\data\report.pas'), ' ', ExtractFileExt('/tmp/a.b/c.txt'), ' ',
    ExtractFilePath('/tmp/a/c.txt'), ' ', ChangeFileExt('x/report.pas', '.dfm'));
  WriteLn(StartsText('AB', 'abc'), ' ', EndsText('BC', 'abc'), ' ', ContainsText('Hello', 'ELL'));
  s := 'x';
  s[1] := 'y';
  WriteLn(s, ' ', UpCase('q'), ' ', Succ('a'), ' ', Pred('b'), ' ', LastDelimiter('/.', 'a/b.c'));
  WriteLn(Concat('a', 'b', 'c'), ' ', IntToHex(255, 4), ' ', StringOfChar('-', 0), '.');
  WriteLn('{#Extra}', ' ', 'a'#35'b'#$23); {# a remark, not an expansion }
end.
