{ A static array indexed by Boolean, by an enumeration, by a subrange type or by Char, and SetLength with one
  length per dimension. }
program P;
type TColor = (Red, Green, Blue); TDigit = 0..9;
var b: array[Boolean] of string; m: array of array of Integer; c: array[TColor] of Integer;
    d: array[TDigit] of Integer; seen: array[Char] of Boolean; cube: array of array of array of string;
begin
  b[False] := 'no'; b[True] := 'yes';
  WriteLn(b[1 > 0], ' ', b[False]);
  SetLength(m, 3, 4); m[2][3] := 7;
  WriteLn(Length(m), ' ', Length(m[2]), ' ', m[2][3]);
  c[Blue] := 5; WriteLn(Length(c), ' ', c[Blue], ' ', Low(c), ' ', High(c));
  d[9] := 1; WriteLn(Length(d), ' ', High(d));
  seen['x'] := True; WriteLn(seen['x'], ' ', seen['y']);
  SetLength(cube, 2, 3, 4); cube[1][2][3] := 'end';
  WriteLn(Length(cube[1]), ' ', Length(cube[1][2]), ' ', cube[1][2][3]);
  SetLength(m, 1, 2); WriteLn(Length(m), ' ', Length(m[0]), ' ', m[0][1]);
  try c[TColor(3)] := 1; except on E: Exception do WriteLn(E.ClassName); end;
end.
