{ An array set to nil is an empty array: Length 0, High -1, equal to nil, and SetLength works on it. }
program P;
var a: array of Integer; r: array of string;
begin
  SetLength(a, 3); a := nil;
  WriteLn(Length(a), ' ', High(a), ' ', a = nil, ' ', Assigned(a));
  try SetLength(a, 2); WriteLn(Length(a), ' ', a = nil); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
  r := nil;
  try SetLength(r, 2); WriteLn(Length(r)); except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;
end.
