{ A var parameter that is an array item, written after the routine replaces the array: the item stays bound to the
  array it was taken from, which the parameter holds until the call ends, so the write reaches no freed memory
  and no other array. }
program P;
type TA = array of Integer;
var a, b: TA;
procedure Put(var x: Integer);
begin
  a := b;
  x := 42;
end;
begin
  SetLength(a, 3); SetLength(b, 3);
  Put(a[1]);
  WriteLn(a[1], ' ', b[1]);
end.
