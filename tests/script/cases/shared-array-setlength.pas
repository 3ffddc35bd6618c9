{ Dynamic arrays are shared by reference, but SetLength first gives the variable an array of its own when another
  variable or a value parameter holds the same one; a var parameter resizes the caller's. }
program P;
type TA = array of Integer;
var a, b: TA;
procedure AddOne(L: TA); begin SetLength(L, Length(L) + 1); L[High(L)] := 9; end;
procedure Grow(var L: TA); begin SetLength(L, Length(L) + 1); end;
procedure Share(L: TA); begin L[0] := 4; end;
begin
  SetLength(a, 2); a[0] := 1;
  b := a; SetLength(b, 3); b[0] := 2;
  WriteLn(Length(a), ' ', a[0], ' ', Length(b), ' ', b[0]);
  b := a; SetLength(b, Length(b)); b[1] := 5;
  WriteLn(a[1]);
  AddOne(a); WriteLn(Length(a));
  Grow(a); WriteLn(Length(a));
  b := a; b[1] := 6; Share(a); WriteLn(a[0], ' ', a[1]);
end.
