{ A value open-array parameter, and a static array passed by value, are the routine's own copies, whatever writes
  them: an item or a field of one assigned, a var argument, Inc, a with-statement, a routine nested in it. }
program P;
type TR = record X: Integer; end;
procedure Zero(a: array of Integer); begin a[0] := 0; end;
function SumAndClear(a: array of Integer): Integer; var i: Integer;
begin Result := 0; for i := 0 to High(a) do begin Result := Result + a[i]; a[i] := 0; end; end;
procedure Bump(var x: Integer); begin x := x + 100; end;
procedure ZeroAll(var a: array of Integer); var i: Integer; begin for i := 0 to High(a) do a[i] := 0; end;
procedure ByVar(a: array of Integer); begin Bump(a[0]); WriteLn(a[0]); end;
procedure ByInc(a: array of Integer); begin Inc(a[0], 5); WriteLn(a[0]); end;
procedure ByVarArray(a: array of Integer); begin ZeroAll(a); WriteLn(a[0]); end;
procedure ByNested(a: array of Integer);
  procedure Clear; begin a[0] := -1; end;
begin Clear; WriteLn(a[0]); end;
procedure ByWith(a: array of TR); begin with a[0] do X := 7; WriteLn(a[0].X); end;
procedure ByField(a: array of TR); begin a[0].X := 8; WriteLn(a[0].X); end;
var d: array of Integer; s: array[1..2] of Integer; r: array of TR;
begin
  SetLength(d, 1); d[0] := 7; Zero(d); WriteLn(d[0]);
  s[1] := 3; s[2] := 4; WriteLn(SumAndClear(s), ' ', s[1] + s[2]);
  d[0] := 1; SetLength(r, 1); r[0].X := 1;
  ByVar(d); ByInc(d); ByVarArray(d); ByNested(d); ByVar(s); ByWith(r); ByField(r);
  WriteLn(d[0], ' ', s[1], ' ', r[0].X);
end.
