#include "mysql/Escape.h"

namespace mysql {

namespace {

// The character that follows the backslash for a character that must be escaped, or 0.
template <typename Char>
char escapeOf(Char c)
{
    switch (c) {
    case '\\': return '\\';
    case '\'': return '\'';
    case '"': return '"';
    case '\0': return '0';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\x1a': return 'Z';
    default: return 0;
    }
}

} // namespace

QString escape(QStringView value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        const char16_t u = c.unicode();
        const char e = u < 128 ? escapeOf(static_cast<char>(u)) : 0;
        if (e) {
            out += QLatin1Char('\\');
            out += QLatin1Char(e);
        } else {
            out += c;
        }
    }
    return out;
}

void appendEscaped(QByteArray& out, QByteArrayView value)
{
    // UTF-8 never uses bytes below 128 inside a multi-byte character, so escaping byte by byte is escaping
    // character by character
    out.reserve(out.size() + value.size() + 8);
    for (char c : value) {
        if (const char e = escapeOf(c)) {
            out += '\\';
            out += e;
        } else {
            out += c;
        }
    }
}

QByteArray escape(QByteArrayView value)
{
    QByteArray out;
    appendEscaped(out, value);
    return out;
}

QString quoted(QStringView value)
{
    return QLatin1Char('\'') + escape(value) + QLatin1Char('\'');
}

QByteArray hexLiteral(QByteArrayView bytes)
{
    return "X'" + bytes.toByteArray().toHex() + '\'';
}

QString quotedName(QStringView name)
{
    QString n = name.toString();
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace mysql
