{ Records and static arrays are values, dynamic arrays are references; sets, enumerations, typed constants. }
program Types;
type
  TColor = (Red, Green, Blue);
  TPerson = record
    Name: string;
    Age: Integer;
    Scores: array[1..3] of Integer;
  end;
  TMatrix = array[0..1, 0..2] of Integer;
  TNames = array of string;
const
  Limit: Integer = 3;
  Vowels = ['a', 'e', 'i', 'o', 'u'];
var
  a, b: TPerson;
  people: array[1..2] of TPerson;
  m: TMatrix;
  d, e: TNames;
  crowd: array of TPerson;
  i, j: Integer;
  c: TColor;
  seen: set of Char;
  t: Integer;

procedure Birthday(p: TPerson);
begin
  p.Age := p.Age + 1;
end;

procedure RealBirthday(var p: TPerson);
begin
  p.Age := p.Age + 1;
end;

begin
  a.Name := 'Somchai';
  a.Age := 40;
  a.Scores[2] := 7;
  b := a;                  // a copy
  b.Name := 'Malee';
  b.Scores[2] := 9;
  WriteLn(a.Name, ' ', a.Scores[2], ' / ', b.Name, ' ', b.Scores[2]);
  Birthday(a);
  WriteLn(a.Age);
  RealBirthday(a);
  WriteLn(a.Age);
  people[1] := a;
  people[2].Name := 'Dang';
  people[1].Age := 99;
  WriteLn(people[1].Age, ' ', a.Age, ' ', people[2].Name, ' ', Length(people), ' ', Low(people), ' ', High(people));
  for i := 0 to 1 do
    for j := 0 to 2 do
      m[i, j] := i * 10 + j;
  WriteLn(m[1, 2], ' ', m[0][1]);
  SetLength(d, 2);
  d[0] := 'x';
  e := d;                  // the same array
  e[1] := 'y';
  WriteLn(Length(d), ' ', d[0], d[1]);
  SetLength(d, 4);
  WriteLn(Length(d), ' [', d[3], '] ', High(d));
  c := Blue;
  WriteLn(Ord(c), ' ', Ord(Green), ' ', c = Blue, ' ', Limit);
  seen := [];
  for i := 1 to Length('banana split') do
    if 'banana split'[i] in Vowels then
      seen := seen + ['banana split'[i]];
  WriteLn('a' in seen, ' ', 'i' in seen, ' ', 'o' in seen, ' ', seen = ['a', 'i'], ' ', ['a'] <= seen);
  seen := seen - ['a'];
  WriteLn('a' in seen, ' ', ['a', 'b'] * ['b', 'c'] = ['b']);
  t := Trunc(2.7);
  WriteLn(t, ' ', Integer(True), ' ', Boolean(0), ' ', string(42), ' ', Double(3));
  SetLength(crowd, 2);     // records with empty fields
  with crowd[1] do
  begin
    Name := 'Noi';
    Age := Age + 5;
    Scores[3] := 1;
  end;
  WriteLn(crowd[0].Age, ' [', crowd[0].Name, '] ', crowd[1].Name, ' ', crowd[1].Age, ' ', crowd[1].Scores[3]);
end.
