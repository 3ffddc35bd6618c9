{ Copy of an array of records copies the records: a change to the copy leaves the original alone. }
program P;
type TP = record X: Integer; A: array[0..1] of Integer; end;
var d, e: array of TP; r: TP;
begin
  SetLength(d, 1); r.X := 1; d[0] := r;
  e := Copy(d, 0, 1); e[0].X := 99; e[0].A[0] := 4;
  WriteLn(d[0].X, ' ', d[0].A[0], ' ', e[0].X);
  WriteLn(d[0].X, ' ', e[0].X);
end.
