{ An assignment to a nested item computes all its indexes before it looks any item up, as a read, a var argument
  and Inc do: G sizes the empty m first. }
program P;
var m: array of array of Integer;
function G: Integer; begin SetLength(m, 5); SetLength(m[1], 5); m[1][2] := 9; Result := 2; end;
procedure Bump(var x: Integer); begin x := x + 1; end;
begin
  try WriteLn('read ', m[1][G]); except on E: Exception do WriteLn('read: ', E.Message); end;
  SetLength(m, 0);
  try Bump(m[1][G]); WriteLn('var ', m[1][2]); except on E: Exception do WriteLn('var: ', E.Message); end;
  SetLength(m, 0);
  try Inc(m[1][G]); WriteLn('inc ', m[1][2]); except on E: Exception do WriteLn('inc: ', E.Message); end;
  SetLength(m, 0);
  try m[1][G] := 7; WriteLn('write ', m[1][2]); except on E: Exception do WriteLn('write: ', E.Message); end;
end.
