// The one error of the form-definition readers: where the input went wrong and why, kept apart so that callers
// can show or test each piece; what() joins them as "source:line:column: message".
#pragma once

#include <QString>

#include <stdexcept>

namespace dfm {

class ParseError : public std::runtime_error {
public:
    // A text position: line and column count from 1 (the column in characters of the decoded text); line 0
    // for an error about the input as a whole (a file that cannot be read).
    ParseError(const QString& source, int line, int column, const QString& message);
    // A binary stream position: the byte offset from the start of the stream.
    static ParseError atOffset(const QString& source, qint64 offset, const QString& message);

    const QString& source() const { return m_source; }
    int line() const { return m_line; }                 // 0 for a binary stream
    int column() const { return m_column; }             // the byte offset for a binary stream
    const QString& message() const { return m_message; }

private:
    ParseError(const QString& source, int line, int column, const QString& message, const QString& text);

    QString m_source;
    int m_line;
    int m_column;
    QString m_message;
};

} // namespace dfm
