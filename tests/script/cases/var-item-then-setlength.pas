{ A var parameter that is an array item, written before and after the routine resizes the array. }
program P;
var g: array of Integer;
procedure Grow(var x: Integer);
begin
  x := 5;
  SetLength(g, 1000);
  x := 7;
  g[999] := 1;
end;
begin
  SetLength(g, 2); g[0] := 1; g[1] := 2;
  Grow(g[1]);
  WriteLn(g[0], ' ', g[1], ' ', Length(g));
end.
