// Date and time formatting with the pattern letters that the program's forms, reports and scripts were written
// with (the letters of the Windows toolkit they come from, not Qt's): "mm" is the month unless it follows an
// hour, "nn" is minutes, "e" is the year of the era calendar, "/" and ":" are the separators of the settings.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace text {

// The workstation's date-format settings that patterns refer to.
struct DateFormatSettings {
    QStringList shortMonthNames; // 12 names, January first
    QStringList longMonthNames;
    QStringList shortDayNames; // 7 names, Sunday first
    QStringList longDayNames;
    QString shortDateFormat; // the "c", "ddddd" and "dddddd" letters expand to these
    QString longDateFormat;
    QString shortTimeFormat; // "t" and "tt"
    QString longTimeFormat;
    QString amText; // "ampm"
    QString pmText;
    QChar dateSeparator;
    QChar timeSeparator;
    int eraYearOffset = 0; // era year = calendar year + this
};

// A Thai workstation: Thai month and day names, "/" and ":", and the Buddhist era (year + 543) for "e".
DateFormatSettings thaiDateFormatSettings();

// The settings in force (Thai unless set otherwise).
const DateFormatSettings& dateFormatSettings();
void setDateFormatSettings(DateFormatSettings settings);

// `value` laid out by `pattern`. Letters are matched without regard to case; a run of the same letter is one
// field:
//   d dd ddd dddd ddddd dddddd  day, two-digit day, short and long day name, short and long date format
//   m mm mmm mmmm               month, two-digit month, short and long month name; after an h or hh: minutes
//   yy yyyy                     two- and four-digit calendar year
//   e ee eeee                   era year, its last two digits, the whole era year
//   h hh  n nn  s ss  z zzz     hours, minutes, seconds, milliseconds (the doubled forms with leading zeros)
//   am/pm a/p ampm              the 12-hour clock, and its marker (am/pm and a/p keep the case they are written in)
//   c  t  tt                    short date + long time (the time only when it is not midnight), short/long time
//   / :                         the date and time separators of the settings
//   "..." '...'                 text taken as it stands
// Any other character is copied.
QString formatDateTime(QStringView pattern, const QDateTime& value,
                       const DateFormatSettings& settings = dateFormatSettings());

} // namespace text
