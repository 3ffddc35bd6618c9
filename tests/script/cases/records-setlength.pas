{ Records are values: copies are their own, var parameters reach the caller's record, and SetLength gives an
  array of records whose fields start empty. }
program P;
type TP = record X, Y: Integer; Name: string; end;
var a, b: TP; arr: array[0..2] of TP; d: array of TP; i: Integer;
procedure Move(var p: TP; dx: Integer); begin p.X := p.X + dx; end;
function Mk(x: Integer): TP; begin Result.X := x; Result.Y := x * 2; Result.Name := 'n' + IntToStr(x); end;
begin
  a := Mk(3); b := a; b.X := 9;
  WriteLn(a.X, ' ', b.X, ' ', a.Name);
  for i := 0 to 2 do arr[i] := Mk(i);
  Move(arr[1], 100); WriteLn(arr[1].X, ' ', arr[1].Y);
  SetLength(d, 2); d[0] := a; d[0].X := 42; WriteLn(a.X, ' ', d[0].X);
  a := d[0]; d[0].Y := -1; WriteLn(a.Y, ' ', d[0].Y);
  Move(d[1], 5); WriteLn(d[1].X);
end.
