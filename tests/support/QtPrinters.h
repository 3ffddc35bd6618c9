// Lets GoogleTest print Qt values readably in failure messages (included into every test source by the build).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Prints the text in double quotes, e.g. "abc".
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Prints as {"a", "b"}, with an empty list shown as {}.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << '}';
}

// Prints each byte as two hex digits separated by blanks, e.g. bytes(41 0a).
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "bytes(" << bytes.toHex(' ').toStdString() << ')';
}

inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("(invalid date)"));
}

inline void PrintTo(const QDateTime& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODateWithMs).toStdString() : std::string("(invalid date-time)"));
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    // Only a variant with no type prints Null; a typed null prints its type name and text.
    if (v.isNull() && !v.isValid())
        *os << "Null";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
