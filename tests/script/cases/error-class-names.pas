{ Out of memory and too deep calls are exceptions of their own classes, and an array item of type Char starts as #0. }
program P;
var a: array of Integer; ch: array of Char;
procedure R(n: Integer); begin R(n + 1); end;
begin
  try SetLength(a, 100000000000000); except on E: Exception do WriteLn(E.ClassName); end;
  try R(0); except on E: Exception do WriteLn(E.ClassName); end;
  SetLength(ch, 1); WriteLn(Ord(ch[0]));
end.
