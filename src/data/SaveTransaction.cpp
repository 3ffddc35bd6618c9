#include "data/SaveTransaction.h"

#include "data/WXDMu.h"
#include "dataset/ClientDataSet.h"
#include "mysql/Connection.h"
#include "mysql/Result.h"
#include "ui/UserPrompts.h"

namespace {

mysql::Connection& connectionOf(SaveTransaction::Server server)
{
    return server == SaveTransaction::Server::ImageServer ? WXDM().ImageServerConnection : WXDM().WXDBConnection;
}

} // namespace

SaveTransaction::SaveTransaction(Server server)
    : m_server(server)
    , m_transaction(std::make_unique<mysql::Transaction>(connectionOf(server)))
{
}

SaveTransaction::~SaveTransaction() = default;

bool SaveTransaction::apply(dataset::ClientDataSet& ds, const QString& selectSql, bool reconcile,
                            const QString& label)
{
    if (ds.changeCount() == 0)
        return true;
    dataset::ApplyResult result;
    if (m_server == Server::ImageServer)
        ApplyImageServerDelta(ds.delta(), selectSql, &result);
    else
        ApplySQLDelta(ds.delta(), selectSql, &result);
    const bool written = result.errorCount == 0;
    if (!written) {
        const QStringList lines = RefusedRowsMessages(result, &ds).split(QLatin1Char('\n'));
        for (const QString& line : lines)
            m_errors << (label.isEmpty() ? line : label + QStringLiteral(": ") + line);
    }
    if (reconcile)
        m_applied.append({&ds, std::move(result)});
    return written;
}

void SaveTransaction::execute(const QString& sql)
{
    connectionOf(m_server).execute(FixSQLQuotes(sql));
}

int SaveTransaction::count(const QString& sql)
{
    return connectionOf(m_server).query(sql).rowCount();
}

bool SaveTransaction::commit()
{
    if (!m_errors.isEmpty()) {
        m_transaction.reset(); // rolls back
        prompts::userPrompts().showError(failureText());
        return false;
    }
    m_transaction->commit();
    for (const Applied& a : m_applied)
        a.ds->reconcile(a.result);
    return true;
}
