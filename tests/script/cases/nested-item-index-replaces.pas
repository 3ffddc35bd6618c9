{ An item written through an index whose function replaces the array: the item goes into the array the variable
  holds by then. }
program P;
type TR = array of Integer; TM = array of TR;
var m, n: TM;
function F: Integer; begin m := n; Result := 1; end;
begin
  SetLength(m, 1); SetLength(m[0], 3); SetLength(n, 1); SetLength(n[0], 3);
  m[0][F] := 5;
  WriteLn(Length(m), ' ', Length(m[0]), ' ', m[0][1], ' ', n[0][1]);
end.
