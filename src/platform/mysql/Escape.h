// The one escaping helper for values pasted into SQL texts. Every value that comes from a person, a file or the
// database goes through it before it becomes part of a statement.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace mysql {

// The value escaped for use between single quotes on a server whose sql_mode does not contain
// NO_BACKSLASH_ESCAPES: backslash, both quotes, NUL, line feed, carriage return and Ctrl-Z are escaped.
QString escape(QStringView value);
QByteArray escape(QByteArrayView value);
// escape(value) added to the end of `out`, for statements built as UTF-8 bytes.
void appendEscaped(QByteArray& out, QByteArrayView value);

// escape(value) between single quotes: a complete SQL string literal.
QString quoted(QStringView value);

// A hexadecimal literal (X'..'), for bytes that are not text; X'' for no bytes.
QByteArray hexLiteral(QByteArrayView bytes);

// A name between backticks, with backticks inside it doubled.
QString quotedName(QStringView name);

} // namespace mysql
