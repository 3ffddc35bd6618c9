{ Dates and times: day counts since 30 December 1899, the clock, encoding and decoding, the pattern language.
  The test fixes the clock at 29 February 2024 13:45:30.250. }
program Dates;
var
  d, t: TDateTime;
  y, m, dd, h, n, s, ms: Word;
begin
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', Now), ' ', DateToStr(Date), ' ', TimeToStr(Time));
  d := EncodeDate(2024, 1, 31);
  WriteLn(Trunc(d), ' ', Trunc(EncodeDate(1899, 12, 30)), ' ', FloatToStr(EncodeTime(6, 0, 0, 0)));
  WriteLn(DateToStr(IncMonth(d)), ' ', DateToStr(IncMonth(d, -2)), ' ', DateToStr(IncDay(d, 30)), ' ', DateToStr(d + 1));
  DecodeDate(IncMonth(d, 13), y, m, dd);
  WriteLn(y, '/', m, '/', dd);
  t := EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 45);
  DecodeTime(t, h, n, s, ms);
  WriteLn(h, ':', n, ':', s, '.', ms, ' ', DayOfWeek(t), ' ', DayOfTheWeek(t));
  WriteLn(FormatDateTime('d/m/yy h:n:s', t), ' | ', FormatDateTime('dd mmm yyyy, dddd', t), ' | ',
    FormatDateTime('hh:mm ampm "at" mmmm', t), ' | ', FormatDateTime('DD/MM/YYYY', t));
  WriteLn(FormatDateTime('h:mm am/pm', EncodeTime(15, 5, 0, 0)), ' | ', FormatDateTime('c', t), ' | ',
    FormatDateTime('c', EncodeDate(2020, 5, 1)), ' | ', FormatDateTime('e/mm/dd', t), ' | ', FormatDateTime('yyyymmdd''T''hhnn', t));
  WriteLn(DateTimeToStr(t), ' ', DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), ' ',
    MonthsBetween(EncodeDate(2024, 3, 1), EncodeDate(2023, 1, 15)), ' ', YearsBetween(EncodeDate(2000, 2, 29), EncodeDate(2024, 2, 28)));
  WriteLn(DateToStr(StrToDate('5/3/2024')), ' ', DateToStr(StrToDate('2024-03-05')), ' ', DateTimeToStr(StrToDateTime('05/03/2024 10:30')),
    ' ', IsLeapYear(2100), ' ', DaysInAMonth(2024, 2), ' ', DateToStr(EndOfTheMonth(d)));
  WriteLn(t - d > 30, ' ', FloatToStr(EncodeDate(2024, 3, 2) - EncodeDate(2024, 3, 1)), ' ', YearOf(t), ' ', MonthOf(t), ' ', DayOf(t));
  // a date before 1899-12-30 keeps its time of day
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', EncodeDate(1899, 12, 29) - 0.25));
  // a visit number: the two-digit era year, then month, day and time
  WriteLn(FormatDateTime('eemmddhhnnss', EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 0)));
  try
    EncodeDate(2023, 2, 29);
  except
    on E: EConvertError do WriteLn(E.Message);
  end;
  try
    StrToDate('31/02/2024');
  except
    on E: EConvertError do WriteLn(E.Message);
  end;
end.
