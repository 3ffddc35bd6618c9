{ A method called through a Variant or a TObject variable, whose class is known only when it runs, writes its var
  and out parameters back into what the caller passed: a variable, an array item, a field of a record or of an
  object, a character of a string; so does one called inside a with-statement on a Variant, and one that hands its
  var parameter on to another such call. }
program P;
type
  TRec = record N: Integer; S: string; end;
  TBox = class public V: Integer; end;
  TCounter = class
  public
    procedure Bump(var x: Integer; out s: string);
    procedure Upper(var c: Char);
    function Twice(var x: Integer): Integer;
    procedure Pass(var x: Integer);
  end;
procedure TCounter.Bump(var x: Integer; out s: string); begin Inc(x); s := 'bumped to ' + IntToStr(x); end;
procedure TCounter.Upper(var c: Char); begin c := UpCase(c); end;
function TCounter.Twice(var x: Integer): Integer; begin x := x * 2; Result := x + 1; end;
procedure TCounter.Pass(var x: Integer); var v: Variant; s: string; begin v := Self; v.Bump(x, s); end;
var
  v: Variant; o: TObject; n: Integer; s, t: string; a: array of Integer; r: TRec; b: TBox;
begin
  v := TCounter.Create;
  n := 1; v.Bump(n, s); WriteLn(n, ' ', s);
  o := TCounter.Create;
  o.Bump(n, s); WriteLn(n, ' ', s);
  with v do Bump(n, s);
  WriteLn(n, ' ', s);
  WriteLn(v.Twice(n), ' ', n);
  SetLength(a, 3); a[1] := 10;
  v.Bump(a[1], s); WriteLn(a[0], ' ', a[1], ' ', a[2], ' ', s);
  r.N := 20; v.Bump(r.N, r.S); WriteLn(r.N, ' ', r.S);
  b := TBox.Create; b.V := 30; o.Bump(b.V, s); WriteLn(b.V);
  t := 'abc'; v.Upper(t[2]); WriteLn(t);
  n := 40; v.Pass(n); WriteLn(n);
end.
