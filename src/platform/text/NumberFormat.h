// Numbers in the pattern language of FormatFloat that forms, report templates and scripts are written in:
// sections for positive;negative;zero values, 0 and # digit places, "." and "," separators, E+00 / E-00
// exponents and quoted texts. The one implementation that the report engine and the script language share.
#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace text {

// The number settings of the workstation that the patterns refer to.
struct NumberFormatSettings {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
};

// The digits of a non-negative value with exactly `decimals` decimals (0 to 30), rounded half away from zero on
// its first 15 significant digits (what a double holds reliably), so that 2.005 is written 2.01 as people
// expect. The integer part has no leading zeros ("0" for zero).
struct Digits {
    QString integer;
    QString decimals;
};
Digits fixedDigits(double value, int decimals);

// The digits with `separator` between every three, counted from the right.
QString groupThousands(const QString& digits, QChar separator);

// `value` by `pattern`. The zero section applies to a value that shows as zero in the first section; a negative
// value without a negative section gets a minus in front. An empty pattern, NaN and infinities give
// generalFloat's text.
QString formatFloat(const QString& pattern, double value, const NumberFormatSettings& s = {});

// A number as FloatToStr writes it, in scripts and in report texts alike: 15 significant digits rounded half away
// from zero, no trailing zeros, fixed from 0.00001 up to 15 integer digits and scientific beyond ("1E15",
// "1E-6"); "NAN", "INF", "-INF".
QString generalFloat(double value, QChar decimalSeparator = u'.');

// Money keeps four decimals: a Currency value is a whole number of ten-thousandths, so `value` rounded to the
// nearest of them (half to even, as the processor rounds). nullopt when the value does not fit the 64-bit count
// (more than 922,337,203,685,477.5807 either way) or is not a number.
std::optional<double> toCurrency(double value);

} // namespace text
