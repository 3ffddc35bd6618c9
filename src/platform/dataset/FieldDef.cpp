/*
 * Maps server column metadata onto FieldDef and converts between a cell's stored text and its
 * QVariant value. fromColumn picks the type, size and decimals from a mysql::Column. decodeValue
 * parses stored text into a typed value and falls back to the text itself when it does not parse.
 * encodeValue goes the other way: it normalises values to the server's text forms and throws
 * dataset::Error when a value cannot fit its field. The helpers in the unnamed namespace parse the
 * fixed-width date and time forms that both directions share.
 */
#include "dataset/FieldDef.h"

#include "dataset/Error.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace dataset {

using mysql::ColumnType;

bool FieldDef::isNumeric() const
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Decimal: return true;
    default: return false;
    }
}

bool FieldDef::isText() const
{
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::Memo;
}

bool FieldDef::isBinary() const
{
    return type == FieldType::Blob || type == FieldType::Bytes;
}

bool FieldDef::isDateOrTime() const
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

FieldDef FieldDef::fromColumn(const mysql::Column& c)
{
    FieldDef f;
    f.name = c.name;
    f.isUnsigned = c.isUnsigned;
    f.required = !c.nullable;
    f.primaryKey = c.primaryKey;
    f.autoIncrement = c.autoIncrement;
    f.originTable = c.originalTable;
    f.originColumn = c.originalName;
    switch (c.type) {
    case ColumnType::Tiny:
    case ColumnType::Year: f.type = FieldType::SmallInt; break;
    // An unsigned column moves one type up, because its upper values pass the signed range of the
    // same column width.
    case ColumnType::Short: f.type = c.isUnsigned ? FieldType::Integer : FieldType::SmallInt; break;
    case ColumnType::Int24: f.type = FieldType::Integer; break;
    case ColumnType::Long: f.type = c.isUnsigned ? FieldType::LargeInt : FieldType::Integer; break;
    case ColumnType::LongLong: f.type = FieldType::LargeInt; break;
    case ColumnType::Float:
    case ColumnType::Double: f.type = FieldType::Float; break;
    case ColumnType::Decimal:
        f.type = FieldType::Decimal;
        // For example, a signed DECIMAL(10,2) reports a length of 12, so the size becomes 12 - 1 -
        // 1 = 10 digits.
        f.decimals = static_cast<int>(c.decimals);
        // the server's width counts the sign and the decimal point
        f.size = static_cast<int>(c.length) - (c.decimals > 0 ? 1 : 0) - (c.isUnsigned ? 0 : 1);
        break;
    case ColumnType::Date: f.type = FieldType::Date; break;
    case ColumnType::Time:
    case ColumnType::DateTime:
    case ColumnType::Timestamp:
        f.type = c.type == ColumnType::Time ? FieldType::Time : FieldType::DateTime;
        // the fractional digits of the seconds the column keeps (an expression may say more than 6: none fixed)
        f.decimals = c.decimals <= 6 ? static_cast<int>(c.decimals) : 6;
        break;
    // A BIT column's length counts bits, so its bytes round up: a length of 10 gives (10 + 7) / 8
    // = 2 bytes.
    case ColumnType::Bit: f.type = FieldType::Bytes; f.size = static_cast<int>((c.length + 7) / 8); break;
    case ColumnType::Blob:
    case ColumnType::Geometry:
        // The binary flag alone separates a byte blob from a long text.
        f.type = c.binary ? FieldType::Blob : FieldType::Memo;
        break;
    case ColumnType::Json: f.type = FieldType::Memo; break;
    case ColumnType::String:
        f.type = c.binary ? FieldType::Bytes : FieldType::FixedChar;
        f.size = c.charLength();
        break;
    case ColumnType::VarString:
    case ColumnType::Enum:
    case ColumnType::Set:
    case ColumnType::Null:
    case ColumnType::Other:
        f.type = c.binary ? FieldType::Bytes : FieldType::String;
        f.size = c.charLength();
        break;
    }
    return f;
}

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("String");
    case FieldType::FixedChar: return QStringLiteral("FixedChar");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::SmallInt: return QStringLiteral("SmallInt");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::LargeInt: return QStringLiteral("LargeInt");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Decimal: return QStringLiteral("Decimal");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::Bytes: return QStringLiteral("Bytes");
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}

namespace {

bool allZeroDate(QByteArrayView s)
{
    // '0000-00-00' and '0000-00-00 00:00:00[.000]': the zero date of the server
    for (char c : s)
        if (c != '0' && c != '-' && c != ':' && c != ' ' && c != '.')
            return false;
    // An empty text holds no zero date, so it goes on to the date parsers instead.
    return !s.isEmpty();
}

// Returns -1 as soon as a character is not a digit. Callers read at most four digits, so the value
// cannot overflow, and they must ensure n characters are readable.
inline int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Reads YYYY-MM-DD from the first ten characters and ignores anything after them, which lets
// DateTime reuse it. QDate rejects impossible fields such as a month of 13, giving an invalid
// date.
QDate parseDate(const char* p, qsizetype size)
{
    if (size < 10 || p[4] != '-' || p[7] != '-')
        return {};
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

// Reads HH:MM:SS with two-digit hours. A server time of three-digit hours, a negative time or an
// hour past 23 gives an invalid QTime, and decodeValue then keeps the text.
QTime parseTime(const char* p, qsizetype size)
{
    if (size < 8 || p[2] != ':' || p[5] != ':')
        return {};
    const int h = digits(p, 2), m = digits(p + 3, 2), s = digits(p + 6, 2);
    if (h < 0 || m < 0 || s < 0)
        return {};
    int ms = 0;
    if (size > 9 && p[8] == '.') {
        // fractional seconds: the first three digits are milliseconds
        const qsizetype n = std::min<qsizetype>(3, size - 9);
        const int f = digits(p + 9, static_cast<int>(n));
        if (f < 0)
            return {};
        // The fraction is scaled to milliseconds: ".5" gives 500, ".25" gives 250, and ".123456"
        // reads only its first three digits, giving 123.
        ms = f * (n == 1 ? 100 : n == 2 ? 10 : 1);
    }
    return QTime(h, m, s, ms);
}

QString shortest(double d)
{
    // Uses the fewest digits that read back as the same double, so 0.1 is written as "0.1", not
    // "0.10000000000000001".
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

[[noreturn]] void notValid(const FieldDef& f, const QVariant& value, const char* kind)
{
    throw Error(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                    .arg(value.toString(), QLatin1String(kind), f.name));
}

QString timeText(const QTime& t)
{
    // Milliseconds are written only when they are nonzero, so a whole-second time stays in the
    // HH:mm:ss form.
    return t.msec() ? t.toString(QStringLiteral("HH:mm:ss.zzz")) : t.toString(QStringLiteral("HH:mm:ss"));
}

bool isBlankText(const QVariant& v)
{
    // Only strings and byte arrays count. A text holding nothing but whitespace is blank.
    const auto id = v.typeId();
    return (id == QMetaType::QString || id == QMetaType::QByteArray) && v.toString().trimmed().isEmpty();
}

} // namespace

// Never throws. A text that its type's parser rejects comes back as a QString of the stored bytes,
// so a caller can meet a QString in any non-text field.
QVariant decodeValue(const FieldDef& f, const char* p, qsizetype size)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo: return QString::fromUtf8(p, size);
    case FieldType::SmallInt:
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong v = QByteArrayView(p, size).toLongLong(&ok);
        // A value beyond the int range is still returned, as a qlonglong.
        if (ok && v >= INT_MIN && v <= INT_MAX)
            return static_cast<int>(v);
        return ok ? QVariant(v) : QVariant(QString::fromUtf8(p, size));
    }
    case FieldType::LargeInt: {
        bool ok = false;
        if (f.isUnsigned) {
            const qulonglong v = QByteArrayView(p, size).toULongLong(&ok);
            // Unsigned values up to LLONG_MAX come back as qlonglong, the same type as signed
            // large ints. Only larger values stay qulonglong.
            if (ok && v <= static_cast<qulonglong>(LLONG_MAX))
                return static_cast<qlonglong>(v);
            if (ok)
                return v;
        } else {
            const qlonglong v = QByteArrayView(p, size).toLongLong(&ok);
            if (ok)
                return v;
        }
        return QString::fromUtf8(p, size);
    }
    case FieldType::Float:
    case FieldType::Decimal: {
        bool ok = false;
        const double d = QByteArrayView(p, size).toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QString::fromUtf8(p, size));
    }
    case FieldType::Boolean: {
        const QByteArrayView s(p, size);
        // "0", "false" in any letter case, and empty text are false. Every other text, including
        // "no", is true.
        return !(s == "0" || s.compare("false", Qt::CaseInsensitive) == 0 || s.isEmpty());
    }
    case FieldType::Date: {
        // The zero date becomes an invalid QDate, which is not a NULL.
        if (allZeroDate({p, size}))
            return QDate();
        const QDate d = parseDate(p, size);
        return d.isValid() ? QVariant(d) : QVariant(QString::fromUtf8(p, size));
    }
    case FieldType::Time: {
        const QTime t = parseTime(p, size);
        return t.isValid() ? QVariant(t) : QVariant(QString::fromUtf8(p, size));
    }
    case FieldType::DateTime: {
        if (allZeroDate({p, size}))
            return QDateTime();
        const QDate d = parseDate(p, size);
        // The time starts after the separator at index 10. A bare ten-character date gives
        // midnight.
        const QTime t = size > 11 ? parseTime(p + 11, size - 11) : QTime(0, 0);
        if (d.isValid() && t.isValid()) {
            const QDateTime local(d, t);
            // an hour the local clock skips when daylight saving begins is no local time: kept as written
            return local.isValid() ? local : QDateTime(d, t, Qt::UTC);
        }
        return QString::fromUtf8(p, size);
    }
    case FieldType::Blob:
    case FieldType::Bytes: return QByteArray(p, size);
    }
    return {};
}

std::optional<QByteArray> encodeValue(const FieldDef& f, const QVariant& value)
{
    // Checks run in order: NULL first, then blank text into a non-text field, then conversion by
    // field type.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // A blank text becomes NULL for every field that is neither text nor binary. For example, "  "
    // put into an Integer or Boolean field gives nullopt rather than an error.
    if (!f.isText() && !f.isBinary() && isBlankText(value))
        return std::nullopt;
    const auto id = value.typeId();
    switch (f.type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        if (id == QMetaType::Double)
            return shortest(value.toDouble()).toUtf8();
        if (id == QMetaType::QDate)
            return value.toDate().isValid() ? value.toDate().toString(Qt::ISODate).toUtf8() : "0000-00-00";
        if (id == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        if (id == QMetaType::QTime)
            return timeText(value.toTime()).toUtf8();
        return value.toString().toUtf8();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        // A double is accepted only when it holds a whole number inside the 64-bit range: 3.0
        // becomes "3", while 3.5, an infinity or 1e19 throws.
        if (id == QMetaType::Double) {
            const double d = value.toDouble();
            // 2^63 bounds what a 64-bit integer holds; a cast outside it has no defined result
            if (d != std::floor(d) || !std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
                notValid(f, value, "integer");
            return QByteArray::number(static_cast<qlonglong>(d));
        }
        if (id == QMetaType::Bool)
            return value.toBool() ? "1" : "0";
        // A qulonglong is written directly, so values above LLONG_MAX are not sent through
        // toLongLong, which would fail for them.
        if (id == QMetaType::ULongLong)
            return QByteArray::number(value.toULongLong());
        bool ok = false;
        // Text is trimmed before conversion. When the signed read fails, the unsigned read is
        // tried: "18446744073709551615" is accepted for an unsigned field and throws for a signed
        // one, and "3.0" fails both reads and throws.
        const qlonglong v = id == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                      : value.toLongLong(&ok);
        if (!ok) {
            bool uok = false;
            const qulonglong u = value.toString().trimmed().toULongLong(&uok);
            if (uok && f.isUnsigned)
                return QByteArray::number(u);
            notValid(f, value, "integer");
        }
        return QByteArray::number(v);
    }
    case FieldType::Float:
    case FieldType::Decimal: {
        if (id == QMetaType::QString) {
            // a decimal text keeps its digits exactly
            const QString s = value.toString().trimmed();
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok || !std::isfinite(d)) // "nan" and "inf" read as numbers, but no column stores them
                notValid(f, value, "floating point");
            // The trimmed text is stored rather than the parsed double, so "0.10" keeps its
            // trailing zero and long decimals lose no digits.
            return s.toUtf8();
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            notValid(f, value, "floating point");
        return shortest(d).toUtf8();
    }
    case FieldType::Boolean: {
        if (id == QMetaType::QString) {
            // Accepts true, 1, y and yes, or false, 0, n and no, in any case and after trimming.
            // Any other text throws.
            const QString s = value.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("y")
                || s == QLatin1String("yes"))
                return "1";
            if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("n")
                || s == QLatin1String("no"))
                return "0";
            notValid(f, value, "boolean");
        }
        // Other types, such as numbers, convert by toBool, so any nonzero number stores "1".
        return value.toBool() ? "1" : "0";
    }
    case FieldType::Date: {
        QDate d;
        if (id == QMetaType::QDate) {
            d = value.toDate();
            if (!d.isValid())
                return "0000-00-00";
        } else if (id == QMetaType::QDateTime) {
            if (!value.toDateTime().isValid())
                return "0000-00-00";
            d = value.toDateTime().date();
        } else {
            const QByteArray s = value.toString().trimmed().toUtf8();
            // A zero date text is cut to its first ten characters, so a zero date-time put into a
            // Date field stores only the date part.
            if (allZeroDate(s))
                return s.left(10);
            // parseDate ignores what follows the first ten characters, so a text with a time after
            // the date stores only the date.
            d = parseDate(s.constData(), s.size());
            if (!d.isValid())
                notValid(f, value, "date");
        }
        return d.toString(Qt::ISODate).toUtf8();
    }
    case FieldType::Time: {
        // Valid QTime and QDateTime values are formatted directly. Everything else is checked as
        // text against the server's TIME form.
        if (id == QMetaType::QTime && value.toTime().isValid())
            return timeText(value.toTime()).toUtf8();
        if (id == QMetaType::QDateTime && value.toDateTime().isValid())
            return timeText(value.toDateTime().time()).toUtf8();
        const QString s = value.toString().trimmed();
        // the server's TIME reaches beyond a day and below zero: [-]h..hhh:mm:ss
        static const auto valid = [](const QString& t) {
            qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
            const qsizetype colon = t.indexOf(QLatin1Char(':'), i);
            if (colon <= i || colon - i > 3)
                return false;
            const QString rest = t.mid(colon);
            return rest.size() >= 6 && rest[0] == QLatin1Char(':') && rest[3] == QLatin1Char(':')
                   && rest[1].isDigit() && rest[2].isDigit() && rest[4].isDigit() && rest[5].isDigit();
        };
        if (!valid(s))
            notValid(f, value, "time");
        // A text that passes is stored trimmed but otherwise as written.
        return s.toUtf8();
    }
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return "0000-00-00 00:00:00";
            return (dt.date().toString(Qt::ISODate) + QLatin1Char(' ') + timeText(dt.time())).toUtf8();
        }
        if (id == QMetaType::QDate) {
            const QDate d = value.toDate();
            return d.isValid() ? (d.toString(Qt::ISODate) + QLatin1String(" 00:00:00")).toUtf8()
                               : QByteArray("0000-00-00 00:00:00");
        }
        const QByteArray s = value.toString().trimmed().toUtf8();
        // A zero date-time text is stored exactly as given, after trimming.
        if (allZeroDate(s))
            return s;
        const QDate d = parseDate(s.constData(), s.size());
        if (!d.isValid())
            notValid(f, value, "date and time");
        // A date-only text gets midnight appended.
        if (s.size() == 10)
            return s + " 00:00:00";
        // The separator at index 10 may be a space or 'T'. The stored text always uses a space,
        // and milliseconds appear only when nonzero.
        const char sep = s.size() > 10 ? s[10] : ' ';
        const QTime t = parseTime(s.constData() + 11, s.size() - 11);
        if ((sep != ' ' && sep != 'T') || !t.isValid())
            notValid(f, value, "date and time");
        return (d.toString(Qt::ISODate) + QLatin1Char(' ') + timeText(t)).toUtf8();
    }
    case FieldType::Blob:
    case FieldType::Bytes:
        // A byte array is stored as it is. Any other value is stored as the UTF-8 of its text
        // form.
        if (id == QMetaType::QByteArray)
            return value.toByteArray();
        return value.toString().toUtf8();
    }
    return std::nullopt;
}

QString displayText(const FieldDef& f, const char* data, qsizetype size)
{
    // A Boolean is decoded so that every stored form reads as True or False. Other types show
    // their stored text unchanged.
    if (f.type == FieldType::Boolean)
        return decodeValue(f, data, size).toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return QString::fromUtf8(data, size);
}

} // namespace dataset
