{ Procedures and functions: parameter kinds, nesting, forward declarations, Result, Exit. }
program Routines;
var
  counter: Integer;
  total: Integer;

procedure Swap(var a, b: Integer);
var
  t: Integer;
begin
  t := a; a := b; b := t;
end;

procedure Split(const text: string; out head, tail: string);
begin
  head := Copy(text, 1, 1);
  tail := Copy(text, 2, MaxInt);
end;

procedure Bump(n: Integer);
begin
  n := n + 100;          // a value parameter is the routine's own copy
  counter := counter + 1;
end;

function Pad(const s: string; width: Integer = 6; fill: string = '.'): string;
begin
  Result := s;
  while Length(Result) < width do
    Result := fill + Result;
end;

function IsEven(n: Integer): Boolean; forward;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then IsOdd := False else IsOdd := IsEven(n - 1);
end;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;

function SumTo(n: Integer): Integer;
var
  acc: Integer;

  procedure Add(k: Integer);
  begin
    acc := acc + k;   // the enclosing routine's variable
    total := total + 1;
  end;

  function Twice(k: Integer): Integer;
    function Inner: Integer;
    begin
      Result := k * 2 + acc * 0;
    end;
  begin
    Result := Inner;
  end;

var
  i: Integer;
begin
  acc := 0;
  for i := 1 to n do
    Add(Twice(i) div 2);
  Result := acc;
end;

function Find(const items: array of Integer; wanted: Integer): Integer;
var
  i: Integer;
begin
  for i := 0 to High(items) do
    if items[i] = wanted then
      Exit(i);
  Result := -1;
end;

function Factorial(n: Integer): Int64;
begin
  if n <= 1 then Exit(1);
  Result := n * Factorial(n - 1);
end;

var
  x, y: Integer;
  h, t: string;
begin
  x := 1; y := 2;
  Swap(x, y);
  WriteLn(x, ' ', y);
  Split('hello', h, t);
  WriteLn(h, '|', t);
  counter := 0;
  x := 5;
  Bump(x); Bump(x);
  WriteLn(x, ' ', counter);
  WriteLn(Pad('ab'), ' ', Pad('ab', 4), ' ', Pad('ab', 5, '*'));
  WriteLn(IsEven(10), ' ', IsOdd(7), ' ', IsEven(3));
  total := 0;
  WriteLn(SumTo(10), ' ', total);
  WriteLn(Find([4, 8, 15, 16], 15), ' ', Find([4, 8], 3));
  WriteLn(Factorial(20));
  SumTo(3);   // a function called as a statement
  WriteLn(total);
end.
