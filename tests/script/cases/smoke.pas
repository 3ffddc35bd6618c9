program Smoke;
var
  i, total: Integer;
  s: string;

function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

begin
  total := 0;
  for i := 1 to 10 do
    total := total + i * i;
  WriteLn('total = ', total);
  s := '';
  for i := 1 to 5 do
    s := s + IntToStr(i);
  WriteLn(s);
  WriteLn(Fib(15));
end.
