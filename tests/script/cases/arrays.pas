{ Array items through every kind of variable: locals, globals, var parameters, an enclosing routine's array, static
  arrays that do not start at 0; indexes computed from other items; an index whose computation replaces the array. }
program Arrays;
type
  TInts = array of Integer;
var
  g: TInts;
  s: array[1..4] of Integer;
  letters: array of string;
  other: TInts;
  i: Integer;

procedure Sort(var a: TInts);
var
  i, j, item: Integer;
begin
  for i := 1 to High(a) do
  begin
    item := a[i];
    j := i - 1;
    while (j >= 0) and (a[j] > item) do
    begin
      a[j + 1] := a[j];
      j := j - 1;
    end;
    a[j + 1] := item;
  end;
end;

function Reversed(n: Integer): string;
var
  items: TInts;
  k: Integer;

  procedure Swap(x, y: Integer);
  var
    t: Integer;
  begin
    t := items[x];
    items[x] := items[y];
    items[y] := t;
  end;

begin
  SetLength(items, n);
  for k := 0 to n - 1 do
    items[k] := k * k;
  for k := 0 to n div 2 - 1 do
    Swap(k, n - 1 - k);
  Result := '';
  for k := 0 to n - 1 do
    Result := Result + IntToStr(items[k]) + ' ';
end;

function Replace: Integer;
begin
  g := other;
  Result := 1;
end;

function Fresh(n: Integer): TInts;
begin
  SetLength(Result, n);
end;

begin
  SetLength(g, 7);
  for i := 0 to 6 do
    g[i] := (i * 5 + 3) mod 7 - 2;
  Sort(g);
  for i := 0 to 6 do
    Write(g[i], ' ');
  WriteLn;
  WriteLn(Reversed(5));
  for i := 1 to 4 do
    s[i] := 10 * i;
  s[s[1] div 10 + 1] := s[4] + s[s[1] div 10];
  WriteLn(s[1], ' ', s[2], ' ', s[Low(s)] + s[High(s)], ' ', Low(s), ' ', High(s));
  SetLength(letters, 3);
  letters[0] := 'a';
  letters[2] := letters[0] + 'c';
  WriteLn(letters[2], ' [', letters[1], ']');
  SetLength(other, 3);
  other[1] := 42;
  WriteLn(g[Replace], ' ', Length(g)); // read from the array g holds once the index is known, as written below
  g := Fresh(2);
  g[Replace] := 7; // the item is looked up once the index is known: in the array g holds by then
  WriteLn(other[1], ' ', g[1], ' ', Length(g));
  WriteLn(g[3]);
end.
