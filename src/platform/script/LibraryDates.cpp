// Date and time routines of the standard library. A date-time is a day count since 1899-12-30 with the time of
// day as the fraction; "now" comes from the program's one clock.
#include "script/Library.h"

#include "script/Format.h"
#include "script/ScriptError.h"

#include "base/Clock.h"

#include <QDate>

#include <cmath>

namespace script {

namespace {

// Errors are raised with the class name EConvertError, the same class CallArgs uses for bad
// arguments.
[[noreturn]] void convertError(const QString& message)
{
    throw ScriptError(message, QStringLiteral("EConvertError"));
}

// Truncation goes toward zero, so for a date before the epoch the date part is the larger number:
// -1.25 gives -1.
double dateOf(double d)
{
    return std::trunc(d);
}

// Taking fabs keeps the time of day non-negative on both sides of the epoch: -1.25 gives 0.25.
double timeOf(double d)
{
    return std::fabs(d - std::trunc(d));
}

Value date(double days)
{
    return Value::dateTime(days);
}

// This is the inverse of the dateOf/timeOf split: for a negative date the time is subtracted, so
// combine(-1, 0.25) gives -1.25 again, while combine(2, 0.25) gives 2.25.
double combine(double datePart, double timePart)
{
    return datePart >= 0 ? datePart + timePart : datePart - timePart;
}

// encodeDate returns nothing for an impossible date such as month 13, and that case is raised as a
// conversion error.
double encodeOrFail(int y, int m, int d)
{
    if (auto v = encodeDate(y, m, d))
        return *v;
    convertError(QStringLiteral("Invalid argument to date encode"));
}

// Moves a date by whole months; a day past the end of the target month becomes its last day.
double addMonths(double days, qint64 months)
{
    // QDate::addMonths clamps the day to the target month, so the 31st of January plus one month
    // lands on the last day of February.
    const QDate d = fromDays(days).date().addMonths(int(months));
    // Subtracting 2415019 turns the Julian day back into the count from 1899-12-30, and combine
    // puts back the original time of day with the right sign.
    return combine(double(d.toJulianDay() - 2415019), timeOf(days));
}

double msecsPerDay()
{
    return 86400000.0;
}

// Whole units between two date-times, as the Between routines count them (always positive).
qint64 between(double a, double b, double unitsPerDay)
{
    // fabs makes the argument order irrelevant. The 1e-7 absorbs rounding error, so a gap meant to
    // be exactly one hour (about 0.0416667 days times 24) still counts as 1 rather than flooring
    // to 0.
    return qint64(std::floor(std::fabs(a - b) * unitsPerDay + 1e-7));
}

int monthsBetween(double a, double b)
{
    // The earlier date is taken as x. Time of day is ignored, and a month is only counted once its
    // day of the month is reached: 31 January to 28 February gives 1 - 1 = 0.
    QDate x = fromDays(std::min(a, b)).date(), y = fromDays(std::max(a, b)).date();
    int months = (y.year() - x.year()) * 12 + y.month() - x.month();
    if (y.day() < x.day())
        --months;
    return std::max(0, months);
}

// Each entry lists the name, the least and greatest argument counts, the var-parameter mask and
// the function. The unary + turns each capture-less lambda into the plain function pointer that
// LibraryFn needs.
const LibraryEntry kDates[] = {
    {"Now", 0, 0, 0, +[](CallArgs&) -> Value { return date(toDays(base::now())); }},
    {"Date", 0, 0, 0, +[](CallArgs&) -> Value { return date(dateOf(toDays(base::now()))); }},
    {"Today", 0, 0, 0, +[](CallArgs&) -> Value { return date(dateOf(toDays(base::now()))); }},
    {"Yesterday", 0, 0, 0, +[](CallArgs&) -> Value { return date(dateOf(toDays(base::now())) - 1); }},
    {"Tomorrow", 0, 0, 0, +[](CallArgs&) -> Value { return date(dateOf(toDays(base::now())) + 1); }},
    {"Time", 0, 0, 0, +[](CallArgs&) -> Value { return date(timeOf(toDays(base::now()))); }},
    {"EncodeDate", 3, 3, 0,
     +[](CallArgs& a) -> Value { return date(encodeOrFail(int(a.integer(0)), int(a.integer(1)), int(a.integer(2)))); }},
    {"EncodeTime", 4, 4, 0,
     +[](CallArgs& a) -> Value {
         // encodeTime gives nothing for out-of-range parts such as hour 24, which is reported as a
         // time-encode error.
         if (auto t = encodeTime(int(a.integer(0)), int(a.integer(1)), int(a.integer(2)), int(a.integer(3))))
             return date(*t);
         convertError(QStringLiteral("Invalid argument to time encode"));
     }},
    {"EncodeDateTime", 7, 7, 0,
     +[](CallArgs& a) -> Value {
         // The date is checked first, so when both the date and the time are bad, the date error
         // is the one raised.
         const double d = encodeOrFail(int(a.integer(0)), int(a.integer(1)), int(a.integer(2)));
         auto t = encodeTime(int(a.integer(3)), int(a.integer(4)), int(a.integer(5)), int(a.integer(6)));
         if (!t)
             convertError(QStringLiteral("Invalid argument to time encode"));
         return date(combine(d, *t));
     }},
    {"DecodeDate", 4, 4, 0b1110,
     +[](CallArgs& a) -> Value {
         // Mask 0b1110 makes arguments 1 to 3 var parameters, so out() writes year, month and day
         // into the caller's variables.
         const DateParts p = decodeDateTime(a.dateTime(0));
         a.out(1) = p.year;
         a.out(2) = p.month;
         a.out(3) = p.day;
         return {};
     }},
    {"DecodeTime", 5, 5, 0b11110,
     +[](CallArgs& a) -> Value {
         // Mask 0b11110 makes arguments 1 to 4 var parameters, which receive the hour, minute,
         // second and millisecond.
         const DateParts p = decodeDateTime(a.dateTime(0));
         a.out(1) = p.hour;
         a.out(2) = p.minute;
         a.out(3) = p.second;
         a.out(4) = p.msec;
         return {};
     }},
    {"IsValidDate", 3, 3, 0,
     +[](CallArgs& a) -> Value {
         // Uses the same check as EncodeDate but answers False instead of raising.
         return encodeDate(int(a.integer(0)), int(a.integer(1)), int(a.integer(2))).has_value();
     }},
    {"IsLeapYear", 1, 1, 0, +[](CallArgs& a) -> Value { return QDate::isLeapYear(int(a.integer(0))); }},
    {"DaysInAMonth", 2, 2, 0,
     +[](CallArgs& a) -> Value { return QDate(int(a.integer(0)), int(a.integer(1)), 1).daysInMonth(); }},
    {"DaysInMonth", 1, 1, 0, +[](CallArgs& a) -> Value { return fromDays(a.dateTime(0)).date().daysInMonth(); }},
    {"DaysInYear", 1, 1, 0, +[](CallArgs& a) -> Value { return fromDays(a.dateTime(0)).date().daysInYear(); }},
    {"DayOfWeek", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).dayOfWeek; }},
    {"DayOfTheWeek", 1, 1, 0, +[](CallArgs& a) -> Value { return fromDays(a.dateTime(0)).date().dayOfWeek(); }},
    {"DayOf", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).day; }},
    {"MonthOf", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).month; }},
    {"YearOf", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).year; }},
    {"HourOf", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).hour; }},
    {"MinuteOf", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).minute; }},
    {"SecondOf", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).second; }},
    {"MilliSecondOf", 1, 1, 0, +[](CallArgs& a) -> Value { return decodeDateTime(a.dateTime(0)).msec; }},
    {"DateOf", 1, 1, 0, +[](CallArgs& a) -> Value { return date(dateOf(a.dateTime(0))); }},
    {"TimeOf", 1, 1, 0, +[](CallArgs& a) -> Value { return date(timeOf(a.dateTime(0))); }},
    {"IncDay", 1, 2, 0,
     +[](CallArgs& a) -> Value { return date(a.dateTime(0) + double(a.has(1) ? a.integer(1) : 1)); }},
    {"IncWeek", 1, 2, 0,
     +[](CallArgs& a) -> Value { return date(a.dateTime(0) + 7.0 * double(a.has(1) ? a.integer(1) : 1)); }},
    {"IncMonth", 1, 2, 0,
     +[](CallArgs& a) -> Value { return date(addMonths(a.dateTime(0), a.has(1) ? a.integer(1) : 1)); }},
    {"IncHour", 1, 2, 0,
     +[](CallArgs& a) -> Value { return date(a.dateTime(0) + double(a.has(1) ? a.integer(1) : 1) / 24.0); }},
    {"IncMinute", 1, 2, 0,
     +[](CallArgs& a) -> Value { return date(a.dateTime(0) + double(a.has(1) ? a.integer(1) : 1) / 1440.0); }},
    {"IncSecond", 1, 2, 0,
     +[](CallArgs& a) -> Value { return date(a.dateTime(0) + double(a.has(1) ? a.integer(1) : 1) / 86400.0); }},
    {"DaysBetween", 2, 2, 0, +[](CallArgs& a) -> Value { return between(a.dateTime(0), a.dateTime(1), 1); }},
    {"WeeksBetween", 2, 2, 0,
     +[](CallArgs& a) -> Value { return between(a.dateTime(0), a.dateTime(1), 1) / 7; }},
    {"MonthsBetween", 2, 2, 0,
     +[](CallArgs& a) -> Value { return monthsBetween(a.dateTime(0), a.dateTime(1)); }},
    {"YearsBetween", 2, 2, 0,
     +[](CallArgs& a) -> Value { return monthsBetween(a.dateTime(0), a.dateTime(1)) / 12; }},
    {"HoursBetween", 2, 2, 0, +[](CallArgs& a) -> Value { return between(a.dateTime(0), a.dateTime(1), 24); }},
    {"MinutesBetween", 2, 2, 0,
     +[](CallArgs& a) -> Value { return between(a.dateTime(0), a.dateTime(1), 1440); }},
    {"SecondsBetween", 2, 2, 0,
     +[](CallArgs& a) -> Value { return between(a.dateTime(0), a.dateTime(1), 86400); }},
    {"MilliSecondsBetween", 2, 2, 0,
     +[](CallArgs& a) -> Value { return between(a.dateTime(0), a.dateTime(1), msecsPerDay()); }},
    {"StartOfTheMonth", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const DateParts p = decodeDateTime(a.dateTime(0));
         return date(encodeOrFail(p.year, p.month, 1));
     }},
    {"EndOfTheMonth", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const DateParts p = decodeDateTime(a.dateTime(0));
         // The last day of the month plus 86399999 ms, which is 23:59:59.999 of that day.
         return date(encodeOrFail(p.year, p.month, QDate(p.year, p.month, 1).daysInMonth()) + 86399999.0 / msecsPerDay());
     }},
    {"StartOfTheYear", 1, 1, 0,
     +[](CallArgs& a) -> Value { return date(encodeOrFail(decodeDateTime(a.dateTime(0)).year, 1, 1)); }},
    {"EndOfTheYear", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         // 31 December at 23:59:59.999, found the same way as in EndOfTheMonth.
         return date(encodeOrFail(decodeDateTime(a.dateTime(0)).year, 12, 31) + 86399999.0 / msecsPerDay());
     }},
    {"CompareDate", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         // Only the date parts are compared, so two times on the same day compare as 0.
         const double x = dateOf(a.dateTime(0)), y = dateOf(a.dateTime(1));
         return x < y ? -1 : x > y ? 1 : 0;
     }},
    {"CompareDateTime", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         const double x = a.dateTime(0), y = a.dateTime(1);
         // Values less than one millisecond apart count as equal, which absorbs floating-point
         // noise in the fraction.
         return std::fabs(x - y) < 1.0 / msecsPerDay() ? 0 : x < y ? -1 : 1;
     }},
    {"SameDate", 2, 2, 0, +[](CallArgs& a) -> Value { return dateOf(a.dateTime(0)) == dateOf(a.dateTime(1)); }},
    {"DateToStr", 1, 1, 0, +[](CallArgs& a) -> Value { return dateToStr(a.dateTime(0)); }},
    {"TimeToStr", 1, 1, 0, +[](CallArgs& a) -> Value { return timeToStr(a.dateTime(0)); }},
    {"DateTimeToStr", 1, 1, 0, +[](CallArgs& a) -> Value { return dateTimeToStr(a.dateTime(0)); }},
    {"FormatDateTime", 2, 2, 0, +[](CallArgs& a) -> Value { return formatDateTime(a.string(0), a.dateTime(1)); }},
    {"StrToDate", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         if (auto d = parseDate(s))
             return date(*d);
         // The message quotes the text that could not be read.
         convertError(QStringLiteral("'%1' is not a valid date").arg(s));
     }},
    {"StrToTime", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         if (auto d = parseTime(s))
             return date(*d);
         convertError(QStringLiteral("'%1' is not a valid time").arg(s));
     }},
    {"StrToDateTime", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         const QString s = a.string(0);
         if (auto d = parseDateTime(s))
             return date(*d);
         convertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
     }},
    {"StrToDateDef", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         if (auto d = parseDate(a.string(0)))
             return date(*d);
         // An unreadable string falls back to the second argument. That argument is itself
         // converted, so a bad default still raises.
         return date(a.dateTime(1));
     }},
    {"StrToDateTimeDef", 2, 2, 0,
     +[](CallArgs& a) -> Value {
         if (auto d = parseDateTime(a.string(0)))
             return date(*d);
         return date(a.dateTime(1));
     }},
};

} // namespace

// Exposes kDates to the registry in Library.cpp.
std::span<const LibraryEntry> dateRoutines()
{
    return kDates;
}

} // namespace script
