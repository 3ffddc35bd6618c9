/*
 * Turns a field or variable value into the text a report component prints by dispatching on its
 * variant type to the number and date formatters. It also keeps one process-wide set of number
 * settings that callers read and replace.
 */
#include "report/DisplayFormat.h"

#include "text/DateFormat.h"
#include "text/NumberFormat.h"

namespace report {

namespace {

FormatSettings& settingsInForce()
{
    // A function-local static that exists from first use; setFormatSettings overwrites this same
    // object, so every later call that takes the default argument sees the new settings.
    static FormatSettings settings;
    return settings;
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
        // Without a format, an integer prints as its plain text (12345 gives "12345"); with one,
        // it goes through the float formatter, so "#,##0" adds the thousands separators.
        return format.isEmpty() ? value.toString() : text::formatFloat(format, value.toDouble(), s);
    case QMetaType::Double:
    case QMetaType::Float:
        return text::formatFloat(format, value.toDouble(), s);
    case QMetaType::QDate:
        // Patterns read the wall-clock fields only; UTC spares the time-zone look-up of local times.
        return text::formatDateTime(format.isEmpty() ? QStringView(u"ddddd") : QStringView(format),
                                    QDateTime(value.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::QTime:
        // The time is set on 30 December 1899 so that only the time fields carry meaning, and UTC
        // again avoids any zone shift.
        return text::formatDateTime(format.isEmpty() ? QStringView(u"tt") : QStringView(format),
                                    QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC));
    case QMetaType::QDateTime:
        return text::formatDateTime(format.isEmpty() ? QStringView(u"c") : QStringView(format), value.toDateTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace report
