{ A var argument of a method called through a Variant follows the rules of any var argument: its indexes are
  computed before the method runs, an array item stays bound to the array it was taken from when the method
  assigns the variable another array, a resize of that array is followed, and a field stays bound to its object.
  An item of a value open-array parameter is written into the routine's own copy, never into the caller's array. }
program P;
type
  TBox = class public V: Integer; end;
  TWorker = class
  public
    procedure Move(var x: Integer);
    procedure Replace(var x: Integer);
    procedure Grow(var x: Integer);
    procedure Rebox(var x: Integer);
  end;
procedure Fill(a: array of Integer; w: Variant); begin w.Move(a[1]); Write(a[1], ' '); end;
var a, keep, other: array of Integer; i: Integer; b, kept: TBox; v: Variant;
procedure TWorker.Move(var x: Integer); begin i := 2; x := 5; end;
procedure TWorker.Replace(var x: Integer); begin a := other; x := 42; end;
procedure TWorker.Grow(var x: Integer); begin SetLength(a, 100); a[99] := 1; x := 9; end;
procedure TWorker.Rebox(var x: Integer); begin b := TBox.Create; x := 7; end;
begin
  v := TWorker.Create;
  SetLength(a, 3); SetLength(other, 3);
  i := 0; v.Move(a[i]);
  WriteLn(a[0], ' ', a[1], ' ', a[2], ' ', i);
  keep := a; v.Replace(a[1]);
  WriteLn(keep[1], ' ', other[1], ' ', a[1]);
  a := keep; keep := nil; v.Grow(a[2]);
  WriteLn(a[2], ' ', Length(a), ' ', a[99]);
  b := TBox.Create; kept := b; v.Rebox(b.V);
  WriteLn(kept.V, ' ', b.V);
  a[1] := 1; Fill(a, v); WriteLn(a[1]);
end.
