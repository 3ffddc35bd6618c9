{ Variants: Null and Unassigned are different values; Null spreads through arithmetic and cannot become a
  string or a number without VarToStr. }
program Variants;
var
  v, w: Variant;
  s: string;
  n: Integer;
begin
  WriteLn(VarIsEmpty(v), ' ', VarIsNull(v), ' [', VarToStr(v), '] ', VarType(v));
  v := Null;
  WriteLn(VarIsEmpty(v), ' ', VarIsNull(v), ' [', VarToStr(v), '] ', VarType(v), ' ', VarToStrDef(v, 'none'));
  w := v + 1;
  WriteLn(VarIsNull(w), ' ', VarIsNull(v * 2), ' ', VarIsNull(v + 'x'), ' ', v = Null, ' ', v = 1, ' ', v > 1);
  v := Unassigned;
  WriteLn(v + 1, ' [', v + 'x', '] ', v = '', ' ', v = 0);
  v := 42;
  s := v;
  WriteLn(s, ' ', VarType(v), ' ', VarIsNumeric(v), ' ', VarIsStr(s));
  v := '17';
  n := v;
  WriteLn(n + 1, ' ', v + 1, ' ', v + '1');
  v := EncodeDate(2024, 5, 1);
  WriteLn(VarType(v), ' ', VarToStr(v), ' ', v + 1);
  v := VarArrayOf([1, 'two', 3.5]);
  WriteLn(VarIsArray(v), ' ', VarArrayHighBound(v, 1), ' ', v[1]);
  v := Null;
  try
    s := v;
  except
    on E: EVariantError do WriteLn(E.ClassName, ': ', E.Message);
  end;
  try
    n := 'abc';
  except
    on E: Exception do WriteLn(E.Message);
  end;
  if VarIsNull(v) or (v > 0) then WriteLn('short-circuit keeps Null out of the comparison');
end.
