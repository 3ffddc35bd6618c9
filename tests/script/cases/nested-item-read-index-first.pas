{ A read of a nested item computes its indexes before it looks any item up: F resizes m (its items move) and sizes
  its first row anew, or G replaces m with another array, and the read sees the row m holds after the index. }
program P;
type TR = array of Integer; TM = array of TR;
var m, n: TM;
function F: Integer;
begin
  SetLength(m, 1000); SetLength(m[0], 0); SetLength(m[0], 5); m[0][1] := 42; Result := 1;
end;
function G: Integer; begin m := n; Result := 2; end;
begin
  SetLength(m, 1); SetLength(m[0], 3);
  WriteLn(m[0][F], ' ', Length(m));
  SetLength(n, 1); SetLength(n[0], 3); n[0][2] := 8;
  WriteLn(m[0][G], ' ', Length(m[0]));
end.
