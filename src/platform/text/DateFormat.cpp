/*
 * Renders a date-time by walking a pattern of toolkit-style letters one run at a time and
 * appending each field to a growing string. formatDateTime builds a Formatter over the settings
 * and the value, runs the pattern and returns what was built. Letters that name the settings' own
 * date or time formats run those formats recursively at a greater depth. One function-local
 * settings object, made from the Thai defaults on first use, backs both dateFormatSettings and
 * setDateFormatSettings, so a reference returned earlier sees every later change.
 */
#include "text/DateFormat.h"

#include <QLocale>

namespace text {

namespace {

DateFormatSettings& current()
{
    static DateFormatSettings settings = thaiDateFormatSettings();
    return settings;
}

QString number(int value, int digits)
{
    // Pads with zeros to at least `digits` but never cuts: number(7, 2) gives "07", and
    // number(2024, 2) gives "2024".
    return QString::number(value).rightJustified(digits, u'0');
}

bool startsWithNoCase(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

class Formatter {
public:
    Formatter(const DateFormatSettings& settings, const QDateTime& value)
        : m_settings(settings)
        , m_date(value.isValid() ? value.date() : QDate(1899, 12, 30)) // the zero of a date-time value
        , m_time(value.isValid() ? value.time() : QTime(0, 0))
    {
    }

    QString result() const { return m_out; }

    // The settings' own patterns may name each other ("c" holds the short date format); two levels are enough
    // for every sound setting and stop a pattern that names itself.
    void run(QStringView pattern, int depth = 0)
    {
        if (depth > 2)
            return;
        QChar lastLetter;
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar c = pattern[i];
            // Only ASCII letters are fields. An M run whose preceding letter run was H becomes N,
            // so "hh:mm" gives minutes while "dd/mm" keeps the month. Non-letters leave lastLetter
            // alone, which is why the colon does not break the link.
            QChar token = c.toUpper();
            const bool letter = c.unicode() < 0x80 && c.isLetter();
            if (letter) {
                if (token == u'M' && lastLetter == u'H')
                    token = u'N';
                lastLetter = token;
            }
            // A run is compared exactly, case included, so "Mm" is two runs of one letter each.
            qsizetype count = 1;
            while (i + count < pattern.size() && pattern[i + count] == c)
                ++count;
            if (!letter) {
                i += literal(pattern, i);
                continue;
            }
            // An unknown letter is copied and only that one character is consumed, so the rest of
            // its run is tried again on the next pass. After an am/pm marker, amPm has already
            // moved i past it, so count must not be added as well.
            if (!field(token, count, pattern, i, depth)) {
                m_out += c;
                count = 1;
            } else if (token == u'A') {
                continue; // am/pm moved i itself
            }
            i += count;
        }
    }

private:
    // A non-letter at `at`: a separator, a quoted text or a character as it stands; returns its length.
    qsizetype literal(QStringView pattern, qsizetype at)
    {
        const QChar c = pattern[at];
        if (c == u'/') {
            m_out += m_settings.dateSeparator;
            return 1;
        }
        if (c == u':') {
            m_out += m_settings.timeSeparator;
            return 1;
        }
        // A quote copies everything up to the matching quote and skips both quotes. An unclosed
        // quote copies the rest of the pattern. Example: at 0 in "'at' h", close is 3, "at" is
        // appended and 4 is returned.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = pattern.indexOf(c, at + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            m_out += pattern.sliced(at + 1, end - at - 1);
            return (close < 0 ? end : close + 1) - at;
        }
        m_out += c;
        return 1;
    }

    // One field of `count` letters; false when the letter means nothing.
    bool field(QChar token, qsizetype count, QStringView pattern, qsizetype& i, int depth)
    {
        switch (token.unicode()) {
        case u'Y':
            // One or two letters give the last two digits, three or more the full year: for 2024,
            // "y" gives "24" and "yyy" gives "2024".
            m_out += count <= 2 ? number(m_date.year() % 100, 2) : number(m_date.year(), 4);
            return true;
        case u'E': {
            // With the Thai offset of 543, the year 2024 gives 2567. "e" gives "2567" unpadded,
            // "ee" gives "67", and "eee" or longer gives "2567".
            const int era = m_date.year() + m_settings.eraYearOffset;
            m_out += count == 1 ? QString::number(era) : count == 2 ? number(era % 100, 2) : number(era, 4);
            return true;
        }
        case u'M':
            if (count <= 2)
                m_out += number(m_date.month(), int(count));
            else
                m_out += (count == 3 ? m_settings.shortMonthNames : m_settings.longMonthNames).value(m_date.month() - 1);
            return true;
        case u'D':
            if (count <= 2)
                m_out += number(m_date.day(), int(count));
            else if (count <= 4)
                m_out += (count == 3 ? m_settings.shortDayNames : m_settings.longDayNames).value(m_date.dayOfWeek() % 7);
            else
                run(count == 5 ? m_settings.shortDateFormat : m_settings.longDateFormat, depth + 1);
            return true;
        case u'H': {
            int hour = m_time.hour();
            // The clock is decided from the text after this run. Under "h am/pm", 13:05 gives 1
            // and 00:05 gives 12.
            if (twelveHourClock(pattern.sliced(i + count))) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            m_out += number(hour, count == 1 ? 1 : 2);
            return true;
        }
        case u'N':
            m_out += number(m_time.minute(), count == 1 ? 1 : 2);
            return true;
        case u'S':
            m_out += number(m_time.second(), count == 1 ? 1 : 2);
            return true;
        case u'Z':
            // One or two z give the milliseconds unpadded; three or more pad them to three digits.
            m_out += number(m_time.msec(), count <= 2 ? 1 : 3);
            return true;
        case u'T':
            run(count == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat, depth + 1);
            return true;
        case u'C':
            run(m_settings.shortDateFormat, depth + 1);
            // The time is left out only at exactly midnight, with zero seconds and zero
            // milliseconds.
            if (m_time != QTime(0, 0)) {
                m_out += u' ';
                run(m_settings.longTimeFormat, depth + 1);
            }
            return true;
        case u'A':
            return amPm(pattern, i);
        default:
            return false;
        }
    }

    // The marker at `i`, which moves past it; false when the "a" starts no marker.
    bool amPm(QStringView pattern, qsizetype& i)
    {
        const QStringView rest = pattern.sliced(i);
        const bool pm = m_time.hour() >= 12;
        if (startsWithNoCase(rest, u"am/pm")) {
            // am/pm copies the marker's own letters, so the case follows the pattern: at 15:00
            // "AM/PM" gives "PM" and "am/pm" gives "pm". a/p takes one letter in the same way.
            m_out += rest.sliced(pm ? 3 : 0, 2);
            i += 5;
        } else if (startsWithNoCase(rest, u"a/p")) {
            m_out += rest[pm ? 2 : 0];
            i += 3;
        } else if (startsWithNoCase(rest, u"ampm")) {
            m_out += pm ? m_settings.pmText : m_settings.amText;
            i += 4;
        } else {
            return false;
        }
        return true;
    }

    // An hour is on the 12-hour clock when the next "a" after it (outside quotes, before any further hour)
    // starts a marker.
    static bool twelveHourClock(QStringView rest)
    {
        QChar quote;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            const QChar c = rest[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'')
                quote = c;
            else if (c == u'h' || c == u'H')
                return false;
            else if (c == u'a' || c == u'A') {
                const QStringView marker = rest.sliced(i);
                return startsWithNoCase(marker, u"am/pm") || startsWithNoCase(marker, u"a/p") ||
                       startsWithNoCase(marker, u"ampm");
            }
        }
        return false;
    }

    const DateFormatSettings& m_settings;
    QDate m_date;
    QTime m_time;
    QString m_out;
};

} // namespace

DateFormatSettings thaiDateFormatSettings()
{
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    DateFormatSettings s;
    for (int month = 1; month <= 12; ++month) {
        s.shortMonthNames << thai.monthName(month, QLocale::ShortFormat);
        s.longMonthNames << thai.monthName(month, QLocale::LongFormat);
    }
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day; // Qt counts from Monday, the settings from Sunday
        s.shortDayNames << thai.dayName(qtDay, QLocale::ShortFormat);
        s.longDayNames << thai.dayName(qtDay, QLocale::LongFormat);
    }
    s.shortDateFormat = QStringLiteral("d/m/yyyy");
    s.longDateFormat = QStringLiteral("d mmmm yyyy");
    s.shortTimeFormat = QStringLiteral("h:nn");
    s.longTimeFormat = QStringLiteral("h:nn:ss");
    s.amText = QStringLiteral("AM");
    s.pmText = QStringLiteral("PM");
    s.dateSeparator = u'/';
    s.timeSeparator = u':';
    s.eraYearOffset = 543;
    return s;
}

const DateFormatSettings& dateFormatSettings()
{
    return current();
}

void setDateFormatSettings(DateFormatSettings settings)
{
    current() = std::move(settings);
}

QString formatDateTime(QStringView pattern, const QDateTime& value, const DateFormatSettings& settings)
{
    Formatter formatter(settings, value);
    formatter.run(pattern);
    return formatter.result();
}

} // namespace text
