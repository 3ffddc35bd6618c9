#include "report/DisplayFormat.h"

#include <QLocale>

#include <cmath>

namespace report {

FormatSettings::FormatSettings()
{
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    for (int m = 1; m <= 12; ++m) {
        shortMonthNames << thai.monthName(m, QLocale::ShortFormat);
        longMonthNames << thai.monthName(m, QLocale::LongFormat);
    }
    for (int d : {7, 1, 2, 3, 4, 5, 6}) {               // Qt counts from Monday, the patterns from Sunday
        shortDayNames << thai.dayName(d, QLocale::ShortFormat);
        longDayNames << thai.dayName(d, QLocale::LongFormat);
    }
}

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
        if (QString::number(value, 'f', p.maxDecimals).indexOf(u'.') > lead) {   // rounding reached 10^lead
            value /= 10;
            ++exponent;
        }
    }
    QString fixed = QString::number(value, 'f', p.maxDecimals);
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
    const double rounded = std::fabs(value) * std::pow(10.0, pattern.maxDecimals);
    const bool zero = value == 0 || (!pattern.scientific && std::round(rounded) == 0);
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

QString formatDateTime(const QString& format, const QDateTime& value, const FormatSettings& s)
{
    const QString pattern = format.isEmpty() ? QStringLiteral("c") : format;
    const QDate date = value.date();
    const QTime time = value.time();
    // With AM/PM in the pattern the hours count from 1 to 12.
    const QString lower = pattern.toLower();
    const bool twelveHour = lower.contains(u"am/pm") || lower.contains(u"a/p") || lower.contains(u"ampm");

    QString out;
    bool lastWasHour = false;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        const bool letter = lc.isLetter();
        bool hour = false;
        if (lc == u'c') {
            out += formatDateTime(s.shortDateFormat, value, s);
            if (time != QTime(0, 0))
                out += u' ' + formatDateTime(s.longTimeFormat, value, s);
            ++i;
        } else if (lc == u'd') {
            const qsizetype n = run(u'd');
            i += n;
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += QString::number(date.day()).rightJustified(2, u'0');
            else if (n == 3)
                out += s.shortDayNames.value(date.dayOfWeek() % 7);
            else if (n == 4)
                out += s.longDayNames.value(date.dayOfWeek() % 7);
            else if (n == 5)
                out += formatDateTime(s.shortDateFormat, value, s);
            else
                out += formatDateTime(s.longDateFormat, value, s);
        } else if (lc == u'e') {
            const qsizetype n = run(u'e');
            i += n;
            out += QString::number(date.year() + s.eraYearOffset).rightJustified(n > 1 ? 2 : 1, u'0');
        } else if (lc == u'g') {
            i += run(u'g');
            out += s.eraName;
        } else if (lc == u'm') {
            const qsizetype n = run(u'm');
            i += n;
            if (lastWasHour && n <= 2)
                out += QString::number(time.minute()).rightJustified(int(n), u'0');
            else if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += QString::number(date.month()).rightJustified(2, u'0');
            else if (n == 3)
                out += s.shortMonthNames.value(date.month() - 1);
            else
                out += s.longMonthNames.value(date.month() - 1);
        } else if (lc == u'y') {
            const qsizetype n = run(u'y');
            i += n;
            out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                          : QString::number(date.year()).rightJustified(4, u'0');
        } else if (lc == u'h') {
            const qsizetype n = run(u'h');
            i += n;
            int h = time.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += QString::number(h).rightJustified(n > 1 ? 2 : 1, u'0');
            hour = true;
        } else if (lc == u'n') {
            const qsizetype n = run(u'n');
            i += n;
            out += QString::number(time.minute()).rightJustified(n > 1 ? 2 : 1, u'0');
        } else if (lc == u's') {
            const qsizetype n = run(u's');
            i += n;
            out += QString::number(time.second()).rightJustified(n > 1 ? 2 : 1, u'0');
        } else if (lc == u'z') {
            const qsizetype n = run(u'z');
            i += n;
            out += QString::number(time.msec()).rightJustified(n > 1 ? 3 : 1, u'0');
        } else if (lc == u't') {
            const qsizetype n = run(u't');
            i += n;
            out += formatDateTime(n > 1 ? s.longTimeFormat : s.shortTimeFormat, value, s);
        } else if (lc == u'a' && pattern.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            i += 5;
            out += time.hour() < 12 ? s.amText : s.pmText;
        } else if (lc == u'a' && pattern.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            const bool upper = pattern[i].isUpper();
            i += 3;
            const QString ap = time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            out += upper ? ap.toUpper() : ap;
        } else if (lc == u'a' && pattern.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0) {
            i += 4;
            out += time.hour() < 12 ? s.amText : s.pmText;
        } else if (c == u'/') {
            ++i;
            out += s.dateSeparator;
        } else if (c == u':') {
            ++i;
            out += s.timeSeparator;
        } else {
            ++i;
            out += c;
        }
        // Only letters end an hour: in "hh:mm" and "h mm" the m still means minutes.
        if (letter)
            lastWasHour = hour;
    }
    return out;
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
        return formatDateTime(format.isEmpty() ? s.shortDateFormat : format, QDateTime(value.toDate(), QTime(0, 0)),
                              s);
    case QMetaType::QTime:
        return formatDateTime(format.isEmpty() ? s.longTimeFormat : format,
                              QDateTime(QDate(1899, 12, 30), value.toTime()), s);
    case QMetaType::QDateTime:
        return formatDateTime(format, value.toDateTime(), s);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace report
