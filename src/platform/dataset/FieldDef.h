// The description of a dataset column, and the conversions between a column's stored text and its value.
//
// Values are kept as the server's text form of the value (cells of mysql::RowSet) and turned into QVariants
// when read. Conventions of the QVariant values:
//   NULL                 -> an invalid QVariant
//   string, memo         -> QString (an empty text is not NULL)
//   small int, integer   -> int;  large int -> qlonglong (qulonglong when unsigned)
//   float, decimal       -> double
//   Boolean              -> bool
//   date                 -> QDate; the zero date '0000-00-00' -> an invalid QDate (not NULL)
//   time                 -> QTime; a time outside 00:00:00..23:59:59 -> its text
//   date and time        -> QDateTime (local; UTC with the same fields for an hour the local clock skips);
//                           the zero date-time -> an invalid QDateTime (not NULL)
//   blob, bytes          -> QByteArray
#pragma once

#include "mysql/Result.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace dataset {

enum class FieldType {
    String, FixedChar, Memo, SmallInt, Integer, LargeInt, Boolean, Float, Decimal, Date, Time, DateTime, Blob, Bytes
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;            // characters for texts, digits for decimals, bytes for byte strings
    int decimals = 0;        // digits after the point: of a decimal, of the seconds of a time or date and time
    bool isUnsigned = false;
    bool required = false;   // NOT NULL
    bool primaryKey = false; // part of the table's primary key
    bool autoIncrement = false;
    QString originTable;     // the table and column the value comes from; empty for an expression
    QString originColumn;

    bool isNumeric() const;
    bool isText() const;     // String, FixedChar, Memo
    bool isBinary() const;   // Blob, Bytes
    bool isDateOrTime() const;

    static FieldDef fromColumn(const mysql::Column& column);
    bool operator==(const FieldDef&) const = default;
};

// Name of a type as used in messages ("Integer", "Date", ...).
QString typeName(FieldType type);

// The value of a stored cell.
QVariant decodeValue(const FieldDef& field, const char* data, qsizetype size);
// The stored text of a value; nullopt for NULL. Throws dataset::Error when the value does not fit the field
// ("'abc' is not a valid integer value for field 'x'"). An empty or blank text put into a numeric, date or
// time field becomes NULL.
std::optional<QByteArray> encodeValue(const FieldDef& field, const QVariant& value);
// The text a person reads for a stored cell (the stored text itself for most types; "True"/"False" for
// Booleans); empty for NULL.
QString displayText(const FieldDef& field, const char* data, qsizetype size);

} // namespace dataset
