{ Control statements: if, case, the three loops, break and continue, with, exit. }
program Statements;
type
  TPoint = record
    X, Y: Integer;
    Name: string;
  end;
var
  i, j, n: Integer;
  k: Int64;
  s: string;
  p: TPoint;

function Classify(n: Integer): string;
begin
  case n of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'digit';
    -5..-1: begin Result := 'negative'; end;
  else
    Result := 'large';
  end;
end;

function FirstOver(limit: Integer): Integer;
var
  k: Integer;
begin
  Result := -1;
  for k := 1 to 100 do
    if k * k > limit then
    begin
      Result := k;
      Exit;
    end;
end;

begin
  for i := -2 to 12 do
    if i mod 5 = 0 then
      Write(Classify(i), ' ')
    else if i < 0 then
      Write('n ')
    else
      Write('.');
  WriteLn;
  s := '';
  for i := 5 downto 1 do
    s := s + IntToStr(i);
  WriteLn(s);
  // break and continue in each loop kind
  s := '';
  for i := 1 to 10 do
  begin
    if i = 3 then Continue;
    if i = 6 then Break;
    s := s + IntToStr(i);
  end;
  WriteLn('for: ', s);
  i := 0; s := '';
  while True do
  begin
    Inc(i);
    if Odd(i) then Continue;
    if i > 8 then Break;
    s := s + IntToStr(i);
  end;
  WriteLn('while: ', s);
  i := 0; s := '';
  repeat
    Inc(i, 2);
    if i = 4 then Continue;
    s := s + IntToStr(i);
  until i >= 10;
  WriteLn('repeat: ', s);
  // nested loops: break leaves the inner one only
  n := 0;
  for i := 1 to 3 do
    for j := 1 to 3 do
    begin
      if j > i then Break;
      n := n + 1;
    end;
  WriteLn('pairs: ', n);
  // a loop that never runs, and a limit read once
  n := 3;
  for i := n downto n + 1 do WriteLn('never');
  j := 0;
  for i := 1 to n do begin n := 10; Inc(j); end;
  WriteLn('ran ', j, ' times');
  // limits at the ends of the integers stop there
  j := 0;
  for k := 9223372036854775805 to 9223372036854775807 do Inc(j);
  for k := -9223372036854775806 downto -9223372036854775807 - 1 do Inc(j);
  WriteLn('ran ', j, ' times');
  with p do
  begin
    X := 3; Y := 4; Name := 'corner';
  end;
  WriteLn(p.Name, ' ', p.X * p.X + p.Y * p.Y);
  WriteLn(FirstOver(50), ' ', FirstOver(100000));
  for s := 'a' to 'e' do Write(s);
  WriteLn;
  case 'k' of
    'a'..'j': WriteLn('early');
    'k'..'z': WriteLn('late');
  end;
  case 'x' of
    'a': WriteLn('no');
  end;
  WriteLn('done');
end.
