/*
 * Builds the database layer's one exception, keeping code, SQL state and statement apart from the
 * message, and tells which codes mean a lost connection.
 */
#include "mysql/Error.h"

#include <errmsg.h>

namespace mysql {

Error::Error(const QString& message, unsigned code, const QString& sqlState, const QString& statement)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_sqlState(sqlState)
    , m_statement(statement)
{
}

bool Error::isConnectionLost() const
{
    // Only these client-library codes count as lost, so a server error, 0 or kGivenUpNotStopped
    // returns false.
    return m_code == CR_SERVER_GONE_ERROR || m_code == CR_SERVER_LOST || m_code == CR_SERVER_LOST_EXTENDED;
}

} // namespace mysql
