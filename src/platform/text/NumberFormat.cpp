/*
 * Formats doubles for display: formatFloat splits a FormatFloat pattern into sections at unquoted
 * semicolons, reads the first section into a NumberPattern, and rounds the absolute value with
 * fixedDigits to learn whether it shows as zero. It then picks the zero, negative or first section
 * and hands the absolute value to applySection. applySection scales to a mantissa for scientific
 * patterns, takes the digits from fixedDigits, trims and pads them by the pattern, and walks the
 * section again to place them among its literals. generalFloat and toCurrency stand apart from the
 * patterns.
 */
#include "text/NumberFormat.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace text {

// The digits of a non-negative value with `decimals` decimals, rounded half away from zero on its first 15
// significant digits (what a double holds reliably), so that 2.005 is written 2.01 as people expect.
Digits fixedDigits(double value, int decimals)
{
    // Keeps `keep` below the size of the digit buffer; a negative count would index before it.
    decimals = std::clamp(decimals, 0, 30);
    // Zero with 2 decimals gives "0" and "00".
    if (value == 0)
        return {QStringLiteral("0"), QString(decimals, u'0')};
    char sci[40];
    // Precision 14 in scientific form gives 15 significant digits, for example
    // "2.00500000000000e+00"; this rounding is what makes 2.005 (stored as 2.00499…) end in a 5.
    const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14).ptr;
    const char* e = std::find(sci, end, 'e');
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped.
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    // All digits with enough zeros in front and behind that the integer part has at least one digit and the
    // digit after the last kept one exists.
    char digits[400];
    int n = 0;
    // With exponent -3 (0.00123…), three zeros go in front: "000123…" puts the integer "0" at
    // index 0 and the decimals after it.
    const int lead = exponent < 0 ? -exponent : 0;
    for (int i = 0; i < lead; ++i)
        digits[n++] = '0';
    // sci[0] is the first digit, and sci + 2 skips the point after it.
    digits[n++] = sci[0];
    for (const char* d = sci + 2; d < e; ++d)
        digits[n++] = *d;
    // 123.4 has exponent 2 and so 3 integer digits; any value below 1 has the single integer digit
    // "0".
    const int integerDigits = exponent < 0 ? 1 : exponent + 1;
    const int keep = integerDigits + decimals;
    if (keep + 1 > int(sizeof digits))
        return {QString::number(value, 'f', 0), QString(decimals, u'0')};
    // Pads through index `keep` so that the rounding digit digits[keep] always exists.
    while (n <= keep)
        digits[n++] = '0';
    // Rounds half up on the first digit dropped: 2.005 with 2 decimals has digits "2005…" and keep
    // 3, so the '5' turns "200" into "201", giving "2" and "01". For 0.0096 the carry runs through
    // the '9' and gives "0" and "10".
    if (digits[keep] >= '5') {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        // Every kept digit was a 9: 999.995 with 2 decimals turns "99999" into "00000", and the
        // shift makes "100000", giving "1000" and "00".
        if (i < 0) {
            // 999.99 became 1000.00: one more integer digit in front.
            std::memmove(digits + 1, digits, size_t(keep));
            digits[0] = '1';
            return {QString::fromLatin1(digits, integerDigits + 1),
                    QString::fromLatin1(digits + integerDigits + 1, decimals)};
        }
        ++digits[i];
    }
    int start = 0;
    while (start < integerDigits - 1 && digits[start] == '0')
        ++start;
    return {QString::fromLatin1(digits + start, integerDigits - start),
            QString::fromLatin1(digits + integerDigits, decimals)};
}

QString groupThousands(const QString& digits, QChar separator)
{
    // "1234567" becomes "1,234,567": a separator goes before each digit that has a multiple of
    // three digits after it. Empty input gives empty output.
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

namespace {

// Splits a FormatFloat pattern at the semicolons that are not inside quotes.
QStringList sections(const QString& format)
{
    // "#,##0.00;(#,##0.00);'-'" gives three parts. Quote characters stay in the parts for the
    // readers that follow; a trailing ';' gives an empty last part, and an empty format gives one
    // empty part.
    QStringList parts;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// What a section asks for: how many digits, where, and whether thousands are separated.
struct NumberPattern {
    // Counts the '0' and '#' places before the point.
    int integerPlaces = 0;
    // The places from the first '0' up to the point: "#,#00.0" gives 2, and "#.##" gives 0, so
    // zero shows no integer digit there.
    int minIntegerDigits = 0;
    // The position of the last '0' after the point: ".0#0#" gives 3 here and 4 as maxDecimals.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    // Once set, the placeholders that follow count only as exponent digits.
    bool scientific = false;
    QChar exponentSign;                                 // '+' or '-' after the E
    int exponentDigits = 0;
};

NumberPattern readPattern(const QString& section)
{
    NumberPattern p;
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (p.scientific) {
            if (c == u'0')
                ++p.exponentDigits;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++p.maxDecimals;
                if (c == u'0')
                    p.minDecimals = p.maxDecimals;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = p.integerPlaces;
                ++p.integerPlaces;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            p.thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            p.scientific = true;
            p.exponentSign = section[++i];
        }
    }
    // "##0" has 3 places with its first zero at 2, so at least one integer digit is shown.
    p.minIntegerDigits = firstZero < 0 ? 0 : p.integerPlaces - firstZero;
    return p;
}

// Writes a non-negative value through one section: literals where they stand, the integer digits at the first
// integer placeholder, the decimals at the first decimal placeholder.
QString applySection(const QString& section, const NumberPattern& p, double value, const NumberFormatSettings& s)
{
    int exponent = 0;
    if (p.scientific && value != 0) {
        // The mantissa gets as many integer digits as the pattern has places before the point, and
        // at least one.
        const int lead = std::max(p.integerPlaces, 1);
        // 12345 with "00.0E+00": lead 2 and floor(log10) 4 give exponent 3, so the mantissa is
        // 12.345.
        exponent = int(std::floor(std::log10(value))) - (lead - 1);
        // near the smallest doubles 10^exponent itself is below them: scale in two steps
        value = exponent < -300 ? value * 1e300 * std::pow(10.0, -300 - exponent) : value / std::pow(10.0, exponent);
        // 9.96 with "0.0E+0" rounds to "10.0", which has one digit too many, so it becomes 0.996
        // with exponent 1 and is written "1.0E+1".
        if (fixedDigits(value, p.maxDecimals).integer.size() > lead) {   // rounding reached 10^lead
            value /= 10;
            ++exponent;
        }
    }
    Digits fixed = fixedDigits(value, p.maxDecimals);
    QString intDigits = std::move(fixed.integer);
    QString decimals = std::move(fixed.decimals);
    // Only zeros beyond the required ones are dropped: 1.50 with "0.0#" keeps "5".
    while (decimals.size() > p.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Without a '0' before the point, 0.5 with "#.##" is written ".5".
    if (intDigits == u"0" && p.minIntegerDigits == 0)
        intDigits.clear();
    while (intDigits.size() < p.minIntegerDigits)
        intDigits.prepend(u'0');
    // Grouping comes after padding, so padded zeros get separators too.
    if (p.thousands)
        intDigits = groupThousands(intDigits, s.thousandSeparator);

    QString out;
    bool intWritten = false, decimalsWritten = false, afterPoint = false, inExponent = false;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Quoted text is copied without its quotes.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (inExponent) {
            // The exponent's zero places were filled when the E was written, so here they are
            // skipped.
            if (c != u'0')
                out += c;
        } else if (c == u'0' || c == u'#') {
            // All integer digits go at the first integer placeholder and all decimals at the first
            // decimal one; later placeholders add nothing.
            if (!afterPoint && !intWritten) {
                out += intDigits;
                intWritten = true;
            } else if (afterPoint && !decimalsWritten) {
                out += decimals;
                decimalsWritten = true;
            }
        } else if (c == u'.' && !afterPoint) {
            // If no placeholder came before the point, the integer digits go here. The separator
            // is left out when no decimals remain, so 3 with "0.##" gives "3".
            afterPoint = true;
            if (!intWritten) {
                out += intDigits;
                intWritten = true;
            }
            if (!decimals.isEmpty())
                out += s.decimalSeparator;
        } else if (c == u',' && !afterPoint) {
            // the separators are inside the integer digits already
        } else if ((c == u'E' || c == u'e') && p.scientific && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            // Steps over the sign after the E; readPattern has already taken it.
            ++i;
            if (!intWritten) {
                out += intDigits;
                intWritten = true;
            }
            out += c;
            // A negative exponent always gets its minus; a plus is shown only for E+.
            if (exponent < 0)
                out += u'-';
            else if (p.exponentSign == u'+')
                out += u'+';
            // "E+00" with exponent 3 gives "E+03".
            out += QString::number(std::abs(exponent)).rightJustified(p.exponentDigits, u'0');
            inExponent = true;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString formatFloat(const QString& format, double value, const NumberFormatSettings& s)
{
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return generalFloat(value, s.decimalSeparator);
    const QStringList parts = sections(format);
    QString section = parts[0];
    NumberPattern pattern = readPattern(section);
    bool minus = false;
    auto allZero = [](const QString& digits) {
        return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
    };
    // Zero-ness is judged on the value rounded to the first section's decimals: -0.004 with
    // "0.00;-0.00;'zero'" rounds to "0" and "00", so it takes the zero section.
    const Digits rounded = fixedDigits(std::fabs(value), pattern.maxDecimals);
    // A scientific first section treats only an exact zero as zero.
    const bool zero = value == 0 || (!pattern.scientific && allZero(rounded.integer) && allZero(rounded.decimals));
    // Without a non-empty zero section, a negative value that rounds to zero falls through to the
    // first section with no minus, so -0.004 gives "0.00".
    if (zero && parts.size() > 2 && !parts[2].isEmpty()) {
        section = parts[2];
    } else if (value < 0 && !zero && parts.size() > 1 && !parts[1].isEmpty()) {
        section = parts[1];
    } else if (value < 0 && !zero) {
        minus = true;
    }
    if (section != parts[0])
        pattern = readPattern(section);
    // The chosen section rounds with its own decimals, which may differ from the first section's.
    const QString text = applySection(section, pattern, std::fabs(value), s);
    return minus ? u'-' + text : text;
}

QString generalFloat(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, then laid out: fixed from 0.00001 up to 15 integer digits, scientific beyond.
    QString text = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf(u'e');
    const int exponent = text.mid(e + 1).toInt();
    QString digits = text.left(e).remove(u'.');
    // Trailing zeros go, but one digit is always kept.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString out;
    // 0.000012 (exponent -5) gives "0.000012", 1234.5 (exponent 3) gives "1234.5", and 1e5 gives
    // "100000" from its single digit "1".
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0)
            out = u'0' + QString(decimalSeparator) + QString(-exponent - 1, u'0') + digits;
        else if (digits.size() <= exponent + 1)
            out = digits + QString(exponent + 1 - digits.size(), u'0');
        else
            out = digits.left(exponent + 1) + decimalSeparator + digits.mid(exponent + 1);
    } else {
        // 1e15 gives "1E15", and 1.5e-6 gives "1.5E-6".
        out = digits.left(1);
        if (digits.size() > 1)
            out += decimalSeparator + digits.mid(1);
        out += u'E' + QString::number(exponent);
    }
    return value < 0 ? u'-' + out : out;
}

std::optional<double> toCurrency(double value)
{
    // 1.23456 scales to 12345.6 and rounds to 12346.
    const double scaled = std::nearbyint(value * 10000.0);
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no Currency value.
    if (!(std::fabs(scaled) < 9223372036854775808.0))
        return std::nullopt;
    // Going through long long keeps only a whole count, so 12346 gives back 1.2346.
    return double(static_cast<long long>(scaled)) / 10000.0;
}

} // namespace text
