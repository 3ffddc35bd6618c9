#include "data/SaveTransaction.h"

#include "data/WXDMu.h"
#include "dataset/ClientDataSet.h"
#include "mysql/Connection.h"
#include "ui/UserPrompts.h"

SaveTransaction::SaveTransaction()
    : m_transaction(std::make_unique<mysql::Transaction>(WXDM().WXDBConnection))
{
}

SaveTransaction::~SaveTransaction() = default;

bool SaveTransaction::apply(dataset::ClientDataSet& ds, const QString& selectSql, bool reconcile,
                            const QString& label)
{
    if (ds.changeCount() == 0)
        return true;
    dataset::ApplyResult result;
    ApplySQLDelta(ds.delta(), selectSql, &result);
    const bool written = result.errorCount == 0;
    if (!written) {
        const QStringList lines = result.errorText().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            m_errors << (label.isEmpty() ? line : label + QStringLiteral(": ") + line);
    }
    if (reconcile)
        m_applied.append({&ds, std::move(result)});
    return written;
}

void SaveTransaction::execute(const QString& sql)
{
    WXDM().WXDBConnection.execute(FixSQLQuotes(sql));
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
