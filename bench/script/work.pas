{ The programs of the interpreter benchmark; script/work.lua does the same work in Lua. }

type
  TIntArray = array of Integer;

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

procedure Sort(var a: TIntArray; lo, hi: Integer);
var
  i, j, pivot, t: Integer;
begin
  i := lo;
  j := hi;
  pivot := a[(lo + hi) div 2];
  repeat
    while a[i] < pivot do
      i := i + 1;
    while a[j] > pivot do
      j := j - 1;
    if i <= j then
    begin
      t := a[i];
      a[i] := a[j];
      a[j] := t;
      i := i + 1;
      j := j - 1;
    end;
  until i > j;
  if lo < j then
    Sort(a, lo, j);
  if i < hi then
    Sort(a, i, hi);
end;

{ Sorts n pseudo-random integers; the result is -1 when they come out unsorted, else a checksum. }
function ArraySort(n: Integer): Integer;
var
  a: TIntArray;
  i, x: Integer;
begin
  SetLength(a, n);
  x := 1;
  for i := 0 to n - 1 do
  begin
    x := (x * 1103515245 + 12345) mod 2147483648;
    a[i] := x mod 1000000;
  end;
  Sort(a, 0, n - 1);
  Result := 0;
  for i := 1 to n - 1 do
    if a[i - 1] > a[i] then
      Result := -1;
  if Result = 0 then
    Result := a[0] + a[n div 2] + a[n - 1];
end;

function ReadItems(a: array of Integer): Integer;
begin
  Result := a[0] + a[High(a) div 2] + a[High(a)];
end;

function ReadItemsConst(const a: array of Integer): Integer;
begin
  Result := a[0] + a[High(a) div 2] + a[High(a)];
end;

{ Passes a 10,000-item array n times to a routine that reads three of its items: as a value open-array parameter
  (with `constant` 0) or as a const one. The value parameter is only read, so it must cost what the const one
  does: a copy per call would make it many times slower. }
function OpenArrayRead(n, constant: Integer): Integer;
var
  a: TIntArray;
  i, s: Integer;
begin
  SetLength(a, 10000);
  for i := 0 to 9999 do
    a[i] := i;
  s := 0;
  if constant = 0 then
    for i := 1 to n do
      s := (s + ReadItems(a)) mod 1000003
  else
    for i := 1 to n do
      s := (s + ReadItemsConst(a)) mod 1000003;
  Result := s;
end;
