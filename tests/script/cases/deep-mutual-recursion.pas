{ Mutual recursion 1,001 calls deep, through a forward declaration. }
program P;
function IsEven(n: Integer): Boolean; forward;
function IsOdd(n: Integer): Boolean;
begin if n = 0 then Result := False else Result := IsEven(n - 1); end;
function IsEven(n: Integer): Boolean;
begin if n = 0 then Result := True else Result := IsOdd(n - 1); end;
var i: Integer;
begin
  for i := 0 to 7 do Write(IsEven(i), ' ');
  WriteLn(IsOdd(1001));
end.
