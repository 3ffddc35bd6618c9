{ A character of a string is a var Char argument, of a routine or of Inc and Dec, also through an array item, a
  routine that passes its parameter on and a for-loop that counts in it; the string shows each write at once. }
program P;
var s: string; a: array of string;
procedure Up(var c: Char); begin c := 'Z'; end;
procedure UpAndRead(var c: Char); begin Up(c); Inc(c); WriteLn(c); end;
procedure Count(var c: Char); begin for c := 'p' to 'r' do Write(s, ' '); WriteLn; end;
begin
  s := 'abc';
  Up(s[2]); WriteLn(s);
  SetLength(a, 1); a[0] := 'xyz';
  Up(a[0][1]); WriteLn(a[0]);
  s := 'abc'; Inc(s[1]); WriteLn(s);
  Dec(s[3], 2); WriteLn(s);
  UpAndRead(s[3]); WriteLn(s);
  Count(s[1]); WriteLn(s);
  try Up(s[4]); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
end.
