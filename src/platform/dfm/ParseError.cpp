/*
 * Builds the text what() returns and keeps its parts. Both public ways of making an error go
 * through the private constructor, which receives the finished text alongside the parts.
 */
#include "dfm/ParseError.h"

namespace dfm {

namespace {

// An empty source name reads as 'form definition'.
QString where(const QString& source)
{
    return source.isEmpty() ? QStringLiteral("form definition") : source;
}

} // namespace

ParseError::ParseError(const QString& source, int line, int column, const QString& message)
    : ParseError(source, line, column, message,
                 line > 0 ? QStringLiteral("%1:%2:%3: %4").arg(where(source)).arg(line).arg(column).arg(message)
                          : QStringLiteral("%1: %2").arg(where(source), message))
{
}

ParseError ParseError::atOffset(const QString& source, qint64 offset, const QString& message)
{
    return ParseError(source, 0, int(offset), message,
                      QStringLiteral("%1: byte %2: %3").arg(where(source)).arg(offset).arg(message));
}

ParseError::ParseError(const QString& source, int line, int column, const QString& message, const QString& text)
    : std::runtime_error(text.toStdString())
    , m_source(source)
    , m_line(line)
    , m_column(column)
    , m_message(message)
{
}

} // namespace dfm
