{ A var parameter that is an array item stays bound to the array it was taken from when the routine assigns the
  variable another array: the write lands in the first, which another variable still holds; so does an item of a
  row of a two-dimensional array when the row is replaced, and a later resize of the first array is followed. }
program P;
type TA = array of Integer; TM = array of TA;
var a, keep, b: TA; m: TM; row: TA;
procedure Put(var x: Integer); begin a := b; x := 42; end;
procedure PutRow(var x: Integer); begin m[0] := nil; SetLength(m[0], 5); x := 7; end;
procedure Grow(var x: Integer); begin SetLength(keep, 100); keep[99] := 1; x := 9; end;
begin
  SetLength(a, 3); keep := a; SetLength(b, 3);
  Put(a[1]);
  WriteLn(keep[1], ' ', b[1], ' ', a[1]);
  SetLength(m, 1); SetLength(m[0], 3); row := m[0];
  PutRow(m[0][2]);
  WriteLn(row[2], ' ', m[0][2]);
  a := keep;
  Grow(a[0]);
  WriteLn(keep[0], ' ', a[0], ' ', Length(keep), ' ', Length(a));
end.
