{ An item written through an index whose function resizes the array of arrays and the row: the item of the row
  the variable holds after the index is written. }
program P;
type TR = array of Integer; TM = array of TR;
var m: TM;
function F: Integer; begin SetLength(m, 50); SetLength(m[0], 10); Result := 1; end;
begin
  SetLength(m, 1); SetLength(m[0], 3);
  m[0][F] := 5;
  WriteLn(Length(m), ' ', Length(m[0]), ' ', m[0][1]);
end.
