// The one exception type of the database layer: the server's (or the client library's) message and code, and
// the statement that failed.
#pragma once

#include <QString>

#include <stdexcept>

namespace mysql {

// The code of a statement that the person gave up (see WaitHooks) whose stop could not reach the server, which is
// away: the statement may still run there once the server goes on, and it is stopped as soon as the server
// answers again. A number of this layer's own, outside the server's and the client library's.
inline constexpr unsigned kGivenUpNotStopped = 9001;

class Error : public std::runtime_error {
public:
    // `message` is what what() returns; the statement is kept apart so that messages stay readable.
    Error(const QString& message, unsigned code = 0, const QString& sqlState = {}, const QString& statement = {});

    // The server's error number (1062 duplicate key, ...) or the client library's (2006 server gone, ...);
    // 0 for errors this layer raises itself.
    unsigned code() const { return m_code; }
    const QString& sqlState() const { return m_sqlState; }
    const QString& statement() const { return m_statement; }

    // The connection was lost (server gone, or lost during a statement).
    bool isConnectionLost() const;

private:
    unsigned m_code;
    QString m_sqlState;
    QString m_statement;
};

} // namespace mysql
