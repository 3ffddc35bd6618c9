// The one error type of the script language. Parse errors, run-time errors, errors of library routines and of host
// calls all end up as a ScriptError that names the source (unit or file), line and column, and the exception
// class that a script's `on E: SomeClass do` matches.
#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

namespace script {

class Value;

class ScriptError : public std::runtime_error {
public:
    // An error with no position yet; the interpreter adds the position of the statement or call that failed.
    explicit ScriptError(const QString& message, const QString& className = QStringLiteral("Exception"));
    ScriptError(const QString& message, const QString& source, int line, int column,
                const QString& className = QStringLiteral("Exception"));

    // The message alone, as a script reads it from E.Message.
    const QString& message() const { return m_message; }
    const QString& source() const { return m_source; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    // The exception class: "Exception", "EConvertError", "EDivByZero", a class declared in the script, ...
    const QString& className() const { return m_className; }
    bool hasPosition() const { return m_line > 0; }

    // The same error placed at a position; an error that already has one keeps it.
    ScriptError at(const QString& source, int line, int column) const;

    // The exception object of a `raise` in a script (so that `on E: EMine do` sees its fields); null otherwise.
    const std::shared_ptr<Value>& object() const { return m_object; }
    void setObject(std::shared_ptr<Value> object) { m_object = std::move(object); }

private:
    QString m_message;
    QString m_source;
    int m_line = 0;
    int m_column = 0;
    QString m_className;
    std::shared_ptr<Value> m_object;
};

// The text of what(): "source:line:column: message", or the message alone when there is no position.
QString describeError(const QString& message, const QString& source, int line, int column);

} // namespace script
