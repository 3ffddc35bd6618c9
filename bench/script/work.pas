{ The three programs of the interpreter benchmark; script/work.lua does the same work in Lua. }

function IntLoop(n: Integer): Integer;
var
  i, s: Integer;
begin
  s := 0;
  for i := 1 to n do
    s := (s + i * 7 + i div 3) mod 1000003;
  Result := s;
end;

function StringBuild(n: Integer): Integer;
var
  i: Integer;
  s: string;
begin
  s := '';
  for i := 1 to n do
    s := s + IntToStr(i mod 10) + ',';
  Result := Length(s);
end;

function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;
