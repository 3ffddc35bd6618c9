{ An override calls the method it overrides with `inherited`, named or not, with and without a var parameter. }
program P;
type
  TA = class
  public
    function Name: string; virtual;
    procedure Grow(var n: Integer); virtual;
  end;
  TB = class(TA)
  public
    function Name: string; override;
    procedure Grow(var n: Integer); override;
  end;
  TC = class(TB)
  public
    function Name: string; override;
  end;
function TA.Name: string; begin Result := 'A'; end;
procedure TA.Grow(var n: Integer); begin n := n + 1; end;
function TB.Name: string; begin Result := inherited Name(); Result := 'B' + Result; end;
procedure TB.Grow(var n: Integer); begin inherited; n := n * 10; end;
function TC.Name: string; begin Result := 'C' + inherited Name; end;
var b: TB; a: TA; n: Integer;
begin
  b := TB.Create;
  WriteLn(b.Name);
  a := TC.Create;
  WriteLn(a.Name);
  n := 4; a.Grow(n); WriteLn(n);
end.
