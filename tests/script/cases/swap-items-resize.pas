{ Two items of one array as var parameters, the array resized between the writes. }
program P;
var a: array of Integer;
procedure Sw(var x, y: Integer);
var t: Integer;
begin t := x; x := y; SetLength(a, 500); y := t; end;
begin
  SetLength(a, 2); a[0] := 1; a[1] := 2;
  Sw(a[0], a[1]);
  WriteLn(a[0], ' ', a[1]);
end.
