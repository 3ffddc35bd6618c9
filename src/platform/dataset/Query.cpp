/*
 * Runs statements on a connection. fetch and apply take the dataset's command text, or the query's
 * own SQL when that text is empty. fetch wraps the result as a packet, apply hands the delta to a
 * Resolver, and execute runs the SQL alone.
 */
#include "dataset/Query.h"

#include "dataset/Error.h"
#include "dataset/Resolver.h"
#include "mysql/Connection.h"

namespace dataset {

mysql::Connection& QueryProvider::checkedConnection() const
{
    // Every call to the server passes through here, so a missing connection raises a dataset
    // error.
    if (!m_connection)
        throw Error(QStringLiteral("the query has no connection"));
    return *m_connection;
}

DataPacket QueryProvider::fetch(const QString& commandText)
{
    const QString sql = commandText.isEmpty() ? m_sql : commandText;
    if (sql.trimmed().isEmpty())
        throw Error(QStringLiteral("No SQL statement available"));
    return DataPacket::fromResult(checkedConnection().query(sql));
}

ApplyResult QueryProvider::apply(const Delta& delta, const QString& commandText)
{
    return Resolver(checkedConnection()).apply(delta, commandText.isEmpty() ? m_sql : commandText);
}

QVariant QueryProvider::dataRequest(const QVariant& input)
{
    return onDataRequest ? onDataRequest(*this, input) : QVariant();
}

quint64 QueryProvider::execute()
{
    if (m_sql.trimmed().isEmpty())
        throw Error(QStringLiteral("No SQL statement available"));
    return checkedConnection().execute(m_sql);
}

QueryDataSet::QueryDataSet(QObject* parent)
    : ClientDataSet(parent)
{
    // The dataset opens through its own member provider.
    setProvider(&m_query);
}

} // namespace dataset
