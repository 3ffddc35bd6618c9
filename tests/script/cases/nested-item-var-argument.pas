{ An item of a row as a var argument of a routine and of Inc, its index resizing the outer array. }
program P;
type TR = array of Integer; TM = array of TR;
var m: TM;
function F: Integer; begin SetLength(m, 50); Result := 1; end;
procedure Bump(var x: Integer); begin x := x + 1; end;
begin
  SetLength(m, 1); SetLength(m[0], 3); m[0][1] := 7;
  Bump(m[0][F]);
  WriteLn(m[0][1]);
  Inc(m[0][F], 10);
  WriteLn(m[0][1]);
end.
