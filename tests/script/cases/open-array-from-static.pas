{ An open-array parameter counts its items from 0 whatever the bounds of the array passed: Low, High, reads and
  writes through var. }
program P;
function Sum(const a: array of Integer): Integer;
var i: Integer;
begin Result := 0; for i := Low(a) to High(a) do Result := Result + a[i]; end;
procedure Zero(var a: array of Integer);
var i: Integer;
begin for i := 0 to High(a) do a[i] := 0; end;
var d: array of Integer; s: array[1..3] of Integer;
begin
  SetLength(d, 4); d[0] := 1; d[1] := 2; d[2] := 3; d[3] := 4;
  s[1] := 5; s[2] := 6; s[3] := 7;
  WriteLn(Sum(d), ' ', Sum(s), ' ', Sum([]), ' ', Sum([1, 2, 3]));
  Zero(d); WriteLn(Sum(d));
  Zero(s); WriteLn(Sum(s), ' ', s[1]);
end.
