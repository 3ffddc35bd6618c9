{ A unit runs its procedure main, after its initialization part. }
unit Report;

interface

procedure main;
function Greet(const name: string): string;

implementation

var
  calls: Integer;

function Greet(const name: string): string;
begin
  Inc(calls);
  Result := 'Hello ' + name;
end;

procedure main;
begin
  WriteLn(Greet('A'), ', ', Greet('B'), ' after ', calls, ' calls');
end;

initialization
  calls := 100;
  WriteLn('initialized');
finalization
  WriteLn('finalized');
end.
