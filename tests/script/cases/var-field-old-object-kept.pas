{ A var parameter that is a field of an object stays bound to that object when the routine assigns the variable
  another object, as it does inside a method for a field of Self. }
program P;
type TObj = class public V: Integer; procedure Renew; end;
var o, keep: TObj;
procedure Set1(var x: Integer); begin o := TObj.Create; x := 5; end;
procedure TObj.Renew; begin Set1(V); end;
begin
  o := TObj.Create; keep := o; o.V := 1;
  Set1(o.V);
  WriteLn(keep.V, ' ', o.V);
  keep := o; o.Renew;
  WriteLn(keep.V, ' ', o.V);
end.
