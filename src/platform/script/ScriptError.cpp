#include "script/ScriptError.h"

namespace script {

QString describeError(const QString& message, const QString& source, int line, int column)
{
    if (line <= 0)
        return message;
    return QStringLiteral("%1:%2:%3: %4").arg(source).arg(line).arg(column).arg(message);
}

ScriptError::ScriptError(const QString& message, const QString& className)
    : std::runtime_error(message.toStdString()), m_message(message), m_className(className)
{
}

ScriptError::ScriptError(const QString& message, const QString& source, int line, int column,
                         const QString& className)
    : std::runtime_error(describeError(message, source, line, column).toStdString()),
      m_message(message), m_source(source), m_line(line), m_column(column), m_className(className)
{
}

ScriptError ScriptError::at(const QString& source, int line, int column) const
{
    // A position given once is kept, so every later at() call leaves the error where it was first
    // placed.
    if (hasPosition())
        return *this;
    ScriptError placed(m_message, source, line, column, m_className);
    // The raised script object goes with the placed copy, so that `on E: EMine do` still sees its
    // fields.
    placed.m_object = m_object;
    return placed;
}

} // namespace script
