{ A routine of the host with a var parameter (HostAssign writes its second argument into its first) writes into
  whatever variable the caller passed: a variable, an array item, a field of a record or of an object, a character
  of a string; a string list's item and an expression are still read as values. An item of a value open-array
  parameter is written into the routine's own copy, never into the caller's array. }
program P;
type TRec = record N: Integer; S: string; end;
  TBox = class public V: Integer; end;
procedure Fill(a: array of Integer); begin HostAssign(a[0], 5); Write(a[0], ' '); end;
var n: Integer; a: array of Integer; m: array of array of Integer; r: TRec; b: TBox; t: string;
  list: TStringList; rs: array of TRec;
begin
  HostAssign(n, 5); WriteLn(n);
  SetLength(a, 3); HostAssign(a[1], 6); WriteLn(a[0], ' ', a[1], ' ', a[2]);
  SetLength(m, 2, 2); HostAssign(m[1][0], 7); HostAssign(m[0, 1], 8); WriteLn(m[0][0], m[0][1], m[1][0], m[1][1]);
  HostAssign(r.N, 9); HostAssign(r.S, 'nine'); WriteLn(r.N, ' ', r.S);
  SetLength(rs, 2); HostAssign(rs[1].S, 'item'); WriteLn('[', rs[0].S, '] [', rs[1].S, ']');
  b := TBox.Create; HostAssign(b.V, 10); WriteLn(b.V);
  t := 'abc'; HostAssign(t[3], 'Z'); WriteLn(t);
  list := TStringList.Create; list.Add('first');
  HostAssign(t, list[0]); WriteLn(t);
  HostAssign(n, n + 1); WriteLn(n);
  a[0] := 1; Fill(a); WriteLn(a[0]);
end.
