/*
 * Implements the script library's text conversions: Format-style substitution, float and date-time
 * formatting, and the parsing of integers, floats, dates and times. Every routine reads one
 * process-wide FormatSettings held in a function-local static, which starts as the English
 * settings and is replaced whole by setFormatSettings(), so a change shows in the next call of any
 * routine. Dates are day counts with the time of day as the fraction; encodeDate() and
 * encodeTime() build them and decodeDateTime() takes them apart. formatDateTime() copies the
 * settings into the text layer's formatter on each call. The parsers share numbersOf() to split
 * digit runs at separators and, for times, to collect a trailing AM/PM word.
 */
#include "script/Format.h"

#include "text/DateFormat.h"
#include "text/NumberFormat.h"

#include "script/MemoryRoom.h"
#include "script/ScriptError.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace script {

namespace {

// Created on first use, so it exists before any caller reads it, whatever the order of static
// initialisation.
FormatSettings& settingsInForce()
{
    static FormatSettings settings = FormatSettings::english();
    return settings;
}

// Qt numbers weekdays from Monday as 1 to Sunday as 7, so Sunday is fetched first to match
// FormatSettings' Sunday-first day lists.
QStringList localeNames(const QLocale& locale, bool months, QLocale::FormatType type)
{
    QStringList names;
    if (months) {
        for (int m = 1; m <= 12; ++m)
            names << locale.monthName(m, type);
    } else {
        names << locale.dayName(7, type); // Sunday first
        for (int d = 1; d <= 6; ++d)
            names << locale.dayName(d, type);
    }
    return names;
}

// Only the month and day names come from the locale. Separators, date and time formats, AM/PM
// strings and the era offset keep their struct defaults, so english() and thai() differ in names
// alone.
FormatSettings fromLocale(const QLocale& locale)
{
    FormatSettings s;
    s.shortMonthNames = localeNames(locale, true, QLocale::ShortFormat);
    s.longMonthNames = localeNames(locale, true, QLocale::LongFormat);
    s.shortDayNames = localeNames(locale, false, QLocale::ShortFormat);
    s.longDayNames = localeNames(locale, false, QLocale::LongFormat);
    return s;
}

// Widens a year below 100 into the window within 50 years of the current year; larger years pass
// unchanged. In a year ending in 25, the input 80 first becomes that century's 80, which is more
// than 50 years ahead, so it drops back a century; 30 stays in the current century.
int twoDigitYear(int y)
{
    if (y >= 100)
        return y;
    const int thisYear = QDate::currentDate().year();
    int century = thisYear - thisYear % 100;
    int year = century + y;
    if (year > thisYear + 50)
        year -= 100;
    else if (year < thisYear - 50)
        year += 100;
    return year;
}

// Numbers of a date or time written with separators; nullopt when anything else is in the text.
std::optional<std::vector<int>> numbersOf(const QString& text, const QString& separators, int maxCount,
                                          QString* suffix = nullptr)
{
    std::vector<int> numbers;
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    while (i < n) {
        int start = i;
        while (i < n && text[i].isDigit())
            ++i;
        if (i == start)
            return std::nullopt;
        numbers.push_back(text.mid(start, i - start).toInt());
        // More numbers than allowed rejects the text instead of ignoring the extra ones.
        if (int(numbers.size()) > maxCount)
            return std::nullopt;
        // Spaces after a number are skipped only when a suffix is wanted, so in "9 :30" a time
        // accepts the space while a date rejects it.
        while (i < n && text[i].isSpace() && suffix)
            ++i;
        if (i < n && separators.contains(text[i])) {
            ++i;
            continue;
        }
        break;
    }
    while (i < n && text[i].isSpace())
        ++i;
    // Leftover text after the last number becomes the trimmed suffix: "9:30 pm" gives 9 and 30
    // with suffix "pm". Without a suffix pointer, any leftover fails the parse.
    if (i < n) {
        if (!suffix)
            return std::nullopt;
        *suffix = text.mid(i).trimmed();
    }
    return numbers;
}

} // namespace

// ------------------------------------------------------------------------------------------------ settings

FormatSettings FormatSettings::english()
{
    return fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

FormatSettings FormatSettings::thai()
{
    return fromLocale(QLocale(QLocale::Thai, QLocale::Thailand));
}

const FormatSettings& formatSettings()
{
    return settingsInForce();
}

void setFormatSettings(const FormatSettings& settings)
{
    settingsInForce() = settings;
}

// ------------------------------------------------------------------------------------------------- numbers

QString floatToStr(double value)
{
    return text::generalFloat(value, formatSettings().decimalSeparator);
}

QString formatFloat(const QString& pattern, double value)
{
    // An empty pattern, or an infinite or NaN value, skips the pattern and falls back to
    // FloatToStr's general form.
    if (pattern.isEmpty() || !std::isfinite(value))
        return floatToStr(value);
    const FormatSettings& fs = formatSettings();
    return text::formatFloat(pattern, value, {fs.decimalSeparator, fs.thousandSeparator});
}

// Walks the pattern once, copying plain text and replacing each % specifier in the order index,
// '-', width, '.', precision, type. `next` is the running argument index; an explicit index such
// as %1: resets it, so later specifiers continue from there. Too few arguments, a wrong kind, an
// unknown type or a pattern ending inside a specifier each raise EConvertError quoting the
// specifier.
QString formatText(const QString& pattern, const ValueList& args)
{
    const FormatSettings& fs = formatSettings();
    QString out;
    int next = 0;
    const int n = int(pattern.size());
    auto invalid = [&](const QString& spec) -> ScriptError {
        return ScriptError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(spec),
                           QStringLiteral("EConvertError"));
    };
    for (int i = 0; i < n; ++i) {
        if (pattern[i] != QLatin1Char('%')) {
            out += pattern[i];
            continue;
        }
        const int start = i++;
        if (i < n && pattern[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // a width or precision: one that no string could hold is memory that has run out, never a smaller one
        auto readNumber = [&](qsizetype& target) {
            qint64 number = 0;
            // A '*' takes the width or precision from the next argument, which it consumes before
            // the value argument.
            if (i < n && pattern[i] == QLatin1Char('*')) {
                ++i;
                if (next >= int(args.size()))
                    throw invalid(pattern.mid(start, i - start));
                number = args[size_t(next++)].toInt();
            } else {
                int s = i;
                while (i < n && pattern[i].isDigit())
                    ++i;
                // With no '*' and no digits it returns false, so the caller can tell the number is
                // absent; after '.', this makes "%.f" a precision of 0.
                if (i == s)
                    return false;
                bool ok = false;
                number = pattern.mid(s, i - s).toLongLong(&ok);
                if (!ok)
                    throwOutOfMemory();
            }
            // The number is checked as a count of characters before it is stored. A negative one
            // from '*' becomes -1, the value that means no width or precision.
            ensureRoomForItems(number, sizeof(QChar));
            target = qsizetype(std::max<qint64>(number, -1));
            return true;
        };
        int number = -1;
        bool left = false;
        qsizetype width = -1, precision = -1;
        int digitsEnd = i; // "%1:s" picks the argument by number
        while (digitsEnd < n && pattern[digitsEnd].isDigit())
            ++digitsEnd;
        // The digits count as an index only when ':' follows, so in "%10d" they stay a width. The
        // index is zero-based: Format('%1:s %0:s', ['a', 'b']) gives "b a".
        if (digitsEnd > i && digitsEnd < n && pattern[digitsEnd] == QLatin1Char(':')) {
            number = pattern.mid(i, digitsEnd - i).toInt();
            next = number;
            i = digitsEnd + 1;
        }
        if (i < n && pattern[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        readNumber(width);
        if (i < n && pattern[i] == QLatin1Char('.')) {
            ++i;
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            throw invalid(pattern.mid(start));
        // The type letter is matched in lower case, so %D equals %d. `spec` spans from % through
        // the type letter and is used in error messages.
        const QChar type = pattern[i].toLower();
        const QString spec = pattern.mid(start, i - start + 1);
        if (next >= int(args.size()))
            throw invalid(spec);
        const Value& arg = args[size_t(next++)];
        QString piece;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (arg.kind() != Kind::Integer)
                throw invalid(spec);
            qint64 v = arg.rawInt();
            // %u reads a negative value as its low 32 bits unsigned, so -1 prints as 4294967295.
            if (type == QLatin1Char('u') && v < 0)
                v = qint64(quint32(v));
            piece = QString::number(v < 0 ? 0 - quint64(v) : quint64(v));   // the lowest has no positive twin
            // Precision pads the digits with zeros before the sign goes on: %.4d of -5 gives
            // -0005.
            if (precision > 0)
                piece = piece.rightJustified(precision, QLatin1Char('0'));
            if (v < 0)
                piece.prepend(QLatin1Char('-'));
            break;
        }
        case 'x':
            if (arg.kind() != Kind::Integer)
                throw invalid(spec);
            // The full 64-bit pattern is printed, so -1 becomes FFFFFFFFFFFFFFFF.
            piece = QString::number(quint64(arg.rawInt()), 16).toUpper();
            if (precision > 0)
                piece = piece.rightJustified(precision, QLatin1Char('0'));
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!arg.isNumber())
                throw invalid(spec);
            const double v = arg.toReal();
            if (type == QLatin1Char('e')) {
                char buf[64];
                // Precision counts significant digits, 15 by default. For 150 with no precision,
                // the C conversion gives 1.50000000000000E+02. The exponent is then padded to
                // three digits after its sign, giving 1.50000000000000E+002, and the point becomes
                // the decimal separator.
                const int digits = int(std::clamp<qsizetype>(precision < 0 ? 15 : precision, 1, 40)); // fits `buf`
                std::snprintf(buf, sizeof buf, "%.*E", digits - 1, v);
                QString s = QString::fromLatin1(buf);
                const int e = s.indexOf(QLatin1Char('E'));
                const QString sign = s.mid(e + 1, 1);
                piece = s.left(e + 1) + sign + s.mid(e + 2).rightJustified(3, QLatin1Char('0'));
                piece.replace(QLatin1Char('.'), fs.decimalSeparator);
            } else if (type == QLatin1Char('g')) {
                // %g ignores precision and uses FloatToStr's general form.
                piece = floatToStr(v);
            } else {
                // The digits come from the absolute value, with 2 decimals by default. %n and %m
                // group the integer part with the thousand separator; %f does not.
                const text::Digits parts = text::fixedDigits(std::fabs(v), precision < 0 ? 2 : int(precision));
                QString whole = type == QLatin1Char('f') ? parts.integer
                                                         : text::groupThousands(parts.integer, fs.thousandSeparator);
                piece = whole;
                if (!parts.decimals.isEmpty())
                    piece += fs.decimalSeparator + parts.decimals;
                // The minus sign is added only when some digit is non-zero, so %.2f of -0.001
                // gives 0.00, not -0.00.
                if (v < 0 && (parts.integer.count(QLatin1Char('0')) != parts.integer.size()
                              || parts.decimals.count(QLatin1Char('0')) != parts.decimals.size()))
                    piece.prepend(QLatin1Char('-'));
            }
            break;
        }
        case 's':
            // Only strings and unassigned values are accepted. Precision truncates the text to
            // that many characters.
            if (arg.kind() != Kind::String && arg.kind() != Kind::Unassigned)
                throw invalid(spec);
            piece = arg.displayText();
            if (precision >= 0)
                piece = piece.left(precision);
            break;
        case 'p':
            // %p prints the argument's raw integer in upper-case hex, padded to at least eight
            // digits.
            piece = QString::number(quint64(arg.rawInt()), 16).toUpper().rightJustified(8, QLatin1Char('0'));
            break;
        default:
            throw invalid(spec);
        }
        // Width pads with spaces: on the right for '-', otherwise on the left. A piece already as
        // wide or wider stays whole.
        if (width > piece.size())
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}

// Accepts leading spaces and one sign, then '$' or '0x' for hexadecimal or a digit for decimal, so
// "-$10" gives -16. Anything else, including empty text or a second sign, gives nullopt.
std::optional<qint64> parseInteger(const QString& text)
{
    QString t = text;
    int i = 0;
    while (i < t.size() && t[i].isSpace())
        ++i;
    t = t.mid(i);
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t.remove(0, 1);
    }
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (!t.isEmpty() && t[0].isDigit())
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

std::optional<double> parseFloat(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QChar point = formatSettings().decimalSeparator;
    if (point != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(point, QLatin1Char('.'));
    }
    // Only digits, one point, a sign and an exponent: no thousands separators, no "inf" or "nan".
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// ---------------------------------------------------------------------------------------------------- dates

std::optional<double> encodeDate(int year, int month, int day)
{
    // Years run from 1 to 9999. QDate then rejects days past the month's end, such as a thirtieth
    // of February.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // The Julian day number is shifted by a fixed offset, so consecutive calendar days differ by
    // exactly 1.
    return double(date.toJulianDay() - 2415019);
}

std::optional<double> encodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0
        || msec > 999)
        return std::nullopt;
    // The time as a fraction of a day: 12:00:00.000 is 43200000 of 86400000 milliseconds, which is
    // 0.5.
    return (((hour * 60 + minute) * 60 + second) * 1000.0 + msec) / 86400000.0;
}

DateParts decodeDateTime(double days)
{
    const QDateTime dt = fromDays(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Qt's dayOfWeek runs from Monday 1 to Sunday 7; % 7 + 1 turns Sunday into 1 and Monday into
    // 2.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), d.dayOfWeek() % 7 + 1};
}

QString formatDateTime(const QString& pattern, double days)
{
    // One pattern language for the whole program: the scripts' settings, the text layer's formatter.
    const FormatSettings& fs = formatSettings();
    // The settings are copied on each call, so a setFormatSettings() change takes effect on the
    // next format.
    text::DateFormatSettings settings;
    settings.shortMonthNames = fs.shortMonthNames;
    settings.longMonthNames = fs.longMonthNames;
    settings.shortDayNames = fs.shortDayNames;
    settings.longDayNames = fs.longDayNames;
    settings.shortDateFormat = fs.shortDateFormat;
    settings.longDateFormat = fs.longDateFormat;
    settings.shortTimeFormat = fs.shortTimeFormat;
    settings.longTimeFormat = fs.longTimeFormat;
    settings.amText = fs.timeAMString;
    settings.pmText = fs.timePMString;
    settings.dateSeparator = fs.dateSeparator;
    settings.timeSeparator = fs.timeSeparator;
    settings.eraYearOffset = fs.eraYearOffset;
    const DateParts p = decodeDateTime(days);
    // The parts are rebuilt into a QDateTime because the text layer formats a date-time value, not
    // a day count.
    const QDateTime value(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
    return text::formatDateTime(pattern, value, settings);
}

QString dateTimeToStr(double days)
{
    return formatDateTime(QStringLiteral("c"), days);
}

QString dateToStr(double days)
{
    return formatDateTime(formatSettings().shortDateFormat, days);
}

QString timeToStr(double days)
{
    return formatDateTime(formatSettings().longTimeFormat, days);
}

std::optional<double> parseDate(const QString& text)
{
    const FormatSettings& fs = formatSettings();
    // Besides the configured separator, '-' and '.' always separate date parts.
    QString separators = QString(fs.dateSeparator) + QStringLiteral("-.");
    auto numbers = numbersOf(text, separators, 3);
    if (!numbers || numbers->size() < 2)
        return std::nullopt;
    const std::vector<int>& v = *numbers;
    // The order of day, month and year follows the short date format; a leading four-digit number is a year.
    const QString order = fs.shortDateFormat.toLower();
    const int posD = order.indexOf(QLatin1Char('d')), posM = order.indexOf(QLatin1Char('m')),
              posY = order.indexOf(QLatin1Char('y'));
    int year, month, day;
    // firstText is the run of digits before the first non-digit. Three or more of them, with three
    // numbers, mean year, month, day, whatever the short date format says.
    const QString firstText = text.trimmed().section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0);
    if (firstText.size() >= 3 && v.size() == 3) {
        year = v[0], month = v[1], day = v[2];
    } else if (v.size() == 2) {
        year = QDate::currentDate().year();
        // With two numbers the year is the current one, and whichever of m and d comes first in
        // the format comes first in the text.
        if (posM < posD)
            month = v[0], day = v[1];
        else
            day = v[0], month = v[1];
    } else {
        // The three numbers are assigned in the order d, m and y appear in the format. With
        // dd/mm/yyyy the positions 0, 3 and 6 sort to day, month, year, so the numbers 5, 3 and 24
        // give day 5, month 3 and year 24 widened by twoDigitYear().
        std::array<std::pair<int, char>, 3> fields{{{posD, 'd'}, {posM, 'm'}, {posY, 'y'}}};
        std::sort(fields.begin(), fields.end());
        int parts[3];
        for (int k = 0; k < 3; ++k)
            parts[fields[size_t(k)].second == 'd' ? 0 : fields[size_t(k)].second == 'm' ? 1 : 2] = v[size_t(k)];
        day = parts[0], month = parts[1], year = twoDigitYear(parts[2]);
    }
    // encodeDate() rejects impossible results such as month 13, which also catches numbers given
    // in the wrong order.
    return encodeDate(year, month, day);
}

std::optional<double> parseTime(const QString& text)
{
    QString suffix;
    // Up to four numbers are read: hour, minute, second and millisecond. ':' and '.' are always
    // accepted as separators, and a trailing word is allowed as the AM/PM suffix.
    auto numbers = numbersOf(text, QString(formatSettings().timeSeparator) + QStringLiteral(":."), 4, &suffix);
    if (!numbers || numbers->empty())
        return std::nullopt;
    std::vector<int> v = *numbers;
    // Missing minutes, seconds and milliseconds count as zero.
    v.resize(4, 0);
    if (!suffix.isEmpty()) {
        auto same = [&](const QString& word) { return suffix.compare(word, Qt::CaseInsensitive) == 0; };
        const bool pm = same(formatSettings().timePMString) || same(QStringLiteral("pm")) || same(QStringLiteral("p"));
        const bool am = same(formatSettings().timeAMString) || same(QStringLiteral("am")) || same(QStringLiteral("a"));
        // A suffix must be an AM or PM word, and a 12-hour time cannot have an hour above 12.
        if ((!pm && !am) || v[0] > 12)
            return std::nullopt;
        // 12 AM becomes hour 0, 12 PM stays 12, and 3 PM becomes 15.
        v[0] = v[0] % 12 + (pm ? 12 : 0);
    }
    // A lone number is a time only with a suffix: 9 fails, while 9 pm is 21:00.
    if (numbers->size() == 1 && suffix.isEmpty())
        return std::nullopt;
    return encodeTime(v[0], v[1], v[2], v[3]);
}

std::optional<double> parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    // Text with a space is first tried as a date before the first space and a time after it.
    // Failing that, the whole text is tried as a date and then as a time. "9:30 pm" fails as a
    // date both ways, since ':' is no date separator, and is then read as a time.
    const int space = t.indexOf(QLatin1Char(' '));
    if (space > 0) {
        auto date = parseDate(t.left(space));
        auto time = parseTime(t.mid(space + 1));
        // A date-time is the day count plus the fraction of the day.
        if (date && time)
            return *date + *time;
    }
    if (auto date = parseDate(t))
        return date;
    return parseTime(t);
}

} // namespace script
