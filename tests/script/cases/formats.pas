{ Numbers to text and back: IntToStr, FloatToStr, FormatFloat, Format, and the conversions of StrToInt and friends. }
program Formats;
begin
  WriteLn(FloatToStr(0.1 + 0.2), ' ', FloatToStr(1e15), ' ', FloatToStr(123456789012345), ' ', FloatToStr(0.00001),
    ' ', FloatToStr(0.000001), ' ', FloatToStr(-2.5), ' ', FloatToStr(1/3));
  WriteLn(FormatFloat('0.00', 3.14159), ' ', FormatFloat('#,##0.00', 1234567.891), ' ', FormatFloat('0', 2.5),
    ' ', FormatFloat('0', 3.5), ' ', FormatFloat('#.##', 0.5), ' ', FormatFloat('000', 7));
  WriteLn(FormatFloat('#,##0.00;(#,##0.00);zero', -1234.5), ' ', FormatFloat('#,##0.00;(#,##0.00);zero', 0),
    ' ', FormatFloat('0.00', -0.001), ' ', FormatFloat('0.0E+00', 12345), ' ', FormatFloat('"Baht "#,##0', 1500));
  WriteLn(FormatFloat('0.00', 1.005), ' ', FormatFloat('0.00', 2.675), ' ', FormatFloat('#,##0', -1234567),
    ' ', FormatFloat('0.###', 1.5), ' ', FormatFloat('', 1.25), ' ', FormatFloat('0.00E+00', 5e-324));
  // a negative value that shows as zero takes the zero section
  WriteLn(FormatFloat('#,##0;(#,##0);-', -0.4), ' ', FormatFloat('#,##0;(#,##0);-', -0.6));
  WriteLn(Format('%d items, %s, %.2f, %5d|%-5d|', [3, 'abc', 2.345, 42, 42]));
  WriteLn(Format('%x %.3d %8.3f %e %n %%', [255, 7, 3.14159, 1234.5, 1234567.891]));
  WriteLn(Format('%1:s %0:s %s', ['a', 'b']), ' ', Format('%*d', [5, 1]));
  WriteLn(Format('%d|%.20d', [-9223372036854775807 - 1, -9223372036854775807 - 1]));
  WriteLn(StrToInt(' 42'), ' ', StrToInt('-7'), ' ', StrToInt('$1F'), ' ', StrToIntDef('x', -1), ' ', StrToFloat('2.50'),
    ' ', StrToFloatDef('2,5', 0));
  WriteLn(BoolToStr(True), ' ', BoolToStr(False, True), ' ', StrToBool('yes'), ' ', IntToStr(-0));
  try
    WriteLn(Format('%d', ['x']));
  except
    on E: EConvertError do WriteLn(E.Message);
  end;
  try
    StrToFloat('1,5');
  except
    on E: EConvertError do WriteLn(E.Message);
  end;
end.
