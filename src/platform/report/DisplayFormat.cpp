#include "report/DisplayFormat.h"

#include "text/DateFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace report {

namespace {

FormatSettings& settingsInForce()
{
    static FormatSettings settings;
    return settings;
}

// Splits a FormatFloat pattern at the semicolons that are not inside quotes.
QStringList sections(const QString& format)
{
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
    int integerPlaces = 0;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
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
    p.minIntegerDigits = firstZero < 0 ? 0 : p.integerPlaces - firstZero;
    return p;
}

// A non-negative value with `decimals` decimals, rounded half away from zero on its first 15 significant
// digits (what a double holds reliably), so that 2.005 is written 2.01 as people expect.
QString fixedText(double value, int decimals)
{
    if (value == 0)
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    const QString e = QString::number(value, 'e', 14);
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    int integerDigits = e.mid(ePos + 1).toInt() + 1;
    if (integerDigits < 1) {
        digits.prepend(QString(1 - integerDigits, u'0'));
        integerDigits = 1;
    }
    const int keep = integerDigits + decimals;
    if (digits.size() <= keep)
        digits += QString(keep + 1 - digits.size(), u'0');
    const bool up = digits[keep] >= u'5';
    QString kept = digits.left(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(u'1');
            ++integerDigits;
        }
    }
    QString integer = kept.left(integerDigits);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    return decimals > 0 ? integer + u'.' + kept.mid(integerDigits) : integer;
}

QString groupThousands(const QString& digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Writes a non-negative value through one section: literals where they stand, the integer digits at the first
// integer placeholder, the decimals at the first decimal placeholder.
QString applySection(const QString& section, const NumberPattern& p, double value, const FormatSettings& s)
{
    int exponent = 0;
    if (p.scientific && value != 0) {
        const int lead = std::max(p.integerPlaces, 1);
        exponent = int(std::floor(std::log10(value))) - (lead - 1);
        value /= std::pow(10.0, exponent);
        if (fixedText(value, p.maxDecimals).section(u'.', 0, 0).size() > lead) {   // rounding reached 10^lead
            value /= 10;
            ++exponent;
        }
    }
    const QString fixed = fixedText(value, p.maxDecimals);
    QString intDigits = fixed.section(u'.', 0, 0);
    QString decimals = p.maxDecimals > 0 ? fixed.section(u'.', 1, 1) : QString();
    while (decimals.size() > p.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (intDigits == u"0" && p.minIntegerDigits == 0)
        intDigits.clear();
    while (intDigits.size() < p.minIntegerDigits)
        intDigits.prepend(u'0');
    if (p.thousands)
        intDigits = groupThousands(intDigits, s.thousandSeparator);

    QString out;
    bool intWritten = false, decimalsWritten = false, afterPoint = false, inExponent = false;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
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
            if (c != u'0')
                out += c;
        } else if (c == u'0' || c == u'#') {
            if (!afterPoint && !intWritten) {
                out += intDigits;
                intWritten = true;
            } else if (afterPoint && !decimalsWritten) {
                out += decimals;
                decimalsWritten = true;
            }
        } else if (c == u'.' && !afterPoint) {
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
            ++i;
            if (!intWritten) {
                out += intDigits;
                intWritten = true;
            }
            out += c;
            if (exponent < 0)
                out += u'-';
            else if (p.exponentSign == u'+')
                out += u'+';
            out += QString::number(std::abs(exponent)).rightJustified(p.exponentDigits, u'0');
            inExponent = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString generalFloat(double value, const FormatSettings& s)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {                                       // 1e+15 is written 1E15, 1e-05 is written 1E-5
        const QString mantissa = text.left(e);
        const int exponent = text.mid(e + 1).toInt();
        text = mantissa + u'E' + QString::number(exponent);
    }
    if (s.decimalSeparator != u'.')
        text.replace(u'.', s.decimalSeparator);
    return text;
}

} // namespace

const FormatSettings& formatSettings()
{
    return settingsInForce();
}

void setFormatSettings(const FormatSettings& settings)
{
    settingsInForce() = settings;
}

QString formatFloat(const QString& format, double value, const FormatSettings& s)
{
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return generalFloat(value, s);
    const QStringList parts = sections(format);
    QString section = parts[0];
    NumberPattern pattern = readPattern(section);
    bool minus = false;
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    const bool zero = value == 0
                   || (!pattern.scientific && !fixedText(std::fabs(value), pattern.maxDecimals).contains(nonZero));
    if (zero && parts.size() > 2 && !parts[2].isEmpty()) {
        section = parts[2];
    } else if (value < 0 && !zero && parts.size() > 1 && !parts[1].isEmpty()) {
        section = parts[1];
    } else if (value < 0 && !zero) {
        minus = true;
    }
    if (section != parts[0])
        pattern = readPattern(section);
    const QString text = applySection(section, pattern, std::fabs(value), s);
    return minus ? u'-' + text : text;
}

QString formatValue(const QVariant& value, const QString& format, const FormatSettings& s)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return format.isEmpty() ? value.toString() : formatFloat(format, value.toDouble(), s);
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(format, value.toDouble(), s);
    case QMetaType::QDate:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"ddddd") : QStringView(format),
                                    QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"tt") : QStringView(format),
                                    QDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::QDateTime:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"c") : QStringView(format), value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace report
