// Statements on a connection as providers and datasets: a QueryProvider runs its statement (or the command
// text a dataset gives it) and writes deltas back with the Resolver; a QueryDataSet is a dataset with its own
// QueryProvider, opened from its SQL text.
#pragma once

#include "dataset/ClientDataSet.h"
#include "dataset/Provider.h"

#include <functional>

namespace mysql {
class Connection;
}

namespace dataset {

class QueryProvider : public Provider {
public:
    explicit QueryProvider(mysql::Connection* connection = nullptr) : m_connection(connection) {}

    void setConnection(mysql::Connection* connection) { m_connection = connection; }
    mysql::Connection* connection() const { return m_connection; }
    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }

    // The rows of `commandText`, or of sql() when it is empty; a statement without a result set gives a
    // packet without columns. The text is sent as it stands.
    DataPacket fetch(const QString& commandText) override;
    // Writes the delta to the table of `commandText` (or sql()): by key first, failed rows by all values.
    ApplyResult apply(const Delta& delta, const QString& commandText) override;
    // onDataRequest when set; otherwise nothing.
    QVariant dataRequest(const QVariant& input) override;
    // Runs sql() and returns the affected rows.
    quint64 execute();

    std::function<QVariant(QueryProvider& provider, const QVariant& input)> onDataRequest;

private:
    mysql::Connection& checkedConnection() const;

    mysql::Connection* m_connection;
    QString m_sql;
};

class QueryDataSet : public ClientDataSet {
    Q_OBJECT
public:
    explicit QueryDataSet(QObject* parent = nullptr);

    QueryProvider& query() { return m_query; }
    void setConnection(mysql::Connection* connection) { m_query.setConnection(connection); }
    mysql::Connection* connection() const { return m_query.connection(); }
    void setSql(const QString& sql) { m_query.setSql(sql); }
    const QString& sql() const { return m_query.sql(); }
    // Runs the SQL as a statement; returns the affected rows.
    quint64 execSql() { return m_query.execute(); }

private:
    QueryProvider m_query;
};

} // namespace dataset
