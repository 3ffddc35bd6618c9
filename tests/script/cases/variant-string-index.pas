{ A Variant used as an index converts as a variant converts to an integer: '2' is 2, 2.0 is 2. }
program P;
var a: array of Integer; v: Variant; i: Integer;
begin
  SetLength(a, 4); a[2] := 22;
  v := 2; WriteLn(a[v]);
  v := '2'; WriteLn(a[v]);
  v := 2.0; try WriteLn(a[v]); except on E: Exception do WriteLn(E.ClassName, ' ', E.Message); end;
  i := 1; a[v + i] := 5; WriteLn(a[3]);
end.
