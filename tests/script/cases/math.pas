{ The arithmetic routines. }
program MathRoutines;
var
  i, hits: Integer;
begin
  WriteLn(Round(2.5), ' ', Round(3.5), ' ', Round(-2.5), ' ', Round(2.6), ' ', Trunc(-2.7), ' ', Ceil(2.1), ' ', Floor(-2.1));
  WriteLn(Int(2.7), ' ', Frac(2.75), ' ', Abs(-3), ' ', Abs(-2.5), ' ', Sqr(4), ' ', Sqrt(16), ' ', Sqr(1.5));
  { the integers wrap past their range, as the operators do }
  WriteLn(Abs(-9223372036854775807 - 1), ' ', Sqr(4294967296), ' ', Sqr(3037000500));
  WriteLn(RandomRange(-9223372036854775807 - 1, 9223372036854775807) < 9223372036854775807, ' ',
    RoundTo(1.5, -9223372036854775807 - 1));
  WriteLn(Power(2, 10), ' ', IntPower(3, 3), ' ', Exp(0), ' ', Ln(Exp(2)), ' ', Log10(1000), ' ', Odd(3), ' ', Odd(4));
  WriteLn(Max(3, 7), ' ', Min(3, 7), ' ', Max(2.5, 1), ' ', Min(-1, -1.5), ' ', Sign(-4), ' ', FormatFloat('0.0000', Pi));
  WriteLn(RoundTo(1234.5678, -2), ' ', RoundTo(1234.5678, 2), ' ', SimpleRoundTo(2.345), ' ', FormatFloat('0.00', Sin(0) + Cos(0)));
  hits := 0;
  for i := 1 to 200 do
    if (Random(10) >= 0) and (Random(10) < 10) and (Random < 1) then
      Inc(hits);
  WriteLn(hits, ' ', RandomRange(5, 5));
  try
    WriteLn(Sqrt(-1));
  except
    on E: EInvalidOp do WriteLn(E.Message);
  end;
end.
