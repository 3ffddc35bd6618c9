// Display formats of report components in the pattern language that templates are written in: numbers as
// FormatFloat reads "#,##0.00;(#,##0.00);-" and dates as FormatDateTime reads "dd/mm/yyyy hh:nn".
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// The workstation settings the patterns refer to. The defaults are those of a Thai workstation: Thai month
// and day names, day-first dates, and the Buddhist era (543 years on) for the era year "e".
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");
    QStringList shortMonthNames, longMonthNames;       // January first
    QStringList shortDayNames, longDayNames;           // Sunday first
    int eraYearOffset = 543;
    QString eraName = QStringLiteral("พ.ศ.");

    FormatSettings();
};

// The settings in force (the defaults unless the program sets others).
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

// `value` by `format`; an empty format writes the shortest text that keeps 15 significant digits.
QString formatFloat(const QString& format, double value, const FormatSettings& s = formatSettings());
QString formatDateTime(const QString& format, const QDateTime& value, const FormatSettings& s = formatSettings());

// A field or variable value as a component prints it: numbers and dates by `format` when it is given, texts as
// they are (the format does not apply to them), NULL as an empty text.
QString formatValue(const QVariant& value, const QString& format, const FormatSettings& s = formatSettings());

} // namespace report
