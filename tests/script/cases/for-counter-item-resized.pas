{ A for loop counting in a var parameter that is an array item, while the body resizes the array. }
program P;
var a: array of Integer;
procedure Loop(var i: Integer);
var s: Integer;
begin
  s := 0;
  for i := 1 to 3 do begin s := s + i; SetLength(a, Length(a) + 1000); end;
  WriteLn(s);
end;
begin
  SetLength(a, 2);
  Loop(a[1]);
  WriteLn(a[1], ' ', Length(a));
end.
