{ Currency keeps four decimals: an assignment, a parameter, a typecast and the arithmetic of Currency values round
  to ten-thousandths, half to even; a value past its range is an error. }
program P;
var c, d: Currency; r: Double;
procedure Show(x: Currency); begin WriteLn(FloatToStr(x)); end;
begin
  c := 100000.1 - 100000; WriteLn(FloatToStr(c));
  c := 1 / 3; WriteLn(FloatToStr(c));
  c := 0.1 + 0.2; WriteLn(c = 0.3);
  Show(2 / 3);
  c := 0.0001; d := 0.0001; WriteLn(FloatToStr(c * d), ' ', FloatToStr(c * 3));
  r := 0.12345; WriteLn(FloatToStr(Currency(r)), ' ', FloatToStr(r));
  c := 0.00005; WriteLn(FloatToStr(c));
  try c := 1e20; except on E: Exception do WriteLn(E.ClassName); end;
end.
