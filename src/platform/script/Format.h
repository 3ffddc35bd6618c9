// The pattern languages of the standard library: FloatToStr, FormatFloat, FormatDateTime, Format, and the
// reading of numbers and dates from text. Names, separators and the era offset come from FormatSettings.
#pragma once

#include "script/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace script {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    QStringList shortMonthNames; // January first
    QStringList longMonthNames;
    QStringList shortDayNames;   // Sunday first
    QStringList longDayNames;
    int eraYearOffset = 543;     // what the patterns e and ee add to the year (the Buddhist era)

    // English names, day/month/year dates.
    static FormatSettings english();
    // Thai month and day names, day/month/year dates.
    static FormatSettings thai();
};

// The settings every script uses; English until the host sets others. Not meant to change while scripts run.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

// FloatToStr: up to 15 significant digits, scientific notation outside 1E-5 .. 1E15.
QString floatToStr(double value);
// FormatFloat: sections "pos;neg;zero" with 0 # . , E+ E- and quoted literals.
QString formatFloat(const QString& pattern, double value);
// FormatDateTime: c d dd ddd dddd ddddd dddddd e ee m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm
// / : and quoted literals; letters in any case; m after h or hh means minutes.
QString formatDateTime(const QString& pattern, double days);
QString dateTimeToStr(double days);
QString dateToStr(double days);
QString timeToStr(double days);
// Format: %d %u %e %f %g %n %m %p %s %x with index, '-', width and precision ("%-8.2f", "%*d", "%1:s").
QString formatText(const QString& pattern, const ValueList& args);

// Text to number or date; nullopt when the text is not one.
std::optional<qint64> parseInteger(const QString& text);
std::optional<double> parseFloat(const QString& text);
std::optional<double> parseDate(const QString& text);
std::optional<double> parseTime(const QString& text);
std::optional<double> parseDateTime(const QString& text);

// The day count of a calendar date, or nullopt when the date does not exist.
std::optional<double> encodeDate(int year, int month, int day);
std::optional<double> encodeTime(int hour, int minute, int second, int msec);
struct DateParts {
    int year, month, day, hour, minute, second, msec, dayOfWeek; // dayOfWeek: 1 = Sunday
};
DateParts decodeDateTime(double days);

} // namespace script
