// Writing the change logs of several datasets of one window as a single unit of work on the main connection:
// every row is written, or none is. A failed save is never silent: the failures are shown through the prompts,
// nothing is committed, and every dataset keeps its pending rows, so the user can correct and save again.
#pragma once

#include "data/ServerMessages.h"
#include "dataset/Delta.h"

#include <QString>
#include <QVector>

#include <memory>

namespace dataset {
class ClientDataSet;
}
namespace mysql {
class Transaction;
}

class SaveTransaction {
public:
    // The HIS database (WXDM().WXDBConnection) or the image server (WXDM().ImageServerConnection).
    enum class Server { Main, ImageServer };

    // Begins the transaction on the server's connection. Rows must be posted before: posting may draw counter
    // numbers, and the counter's table lock would end an open transaction.
    explicit SaveTransaction(Server server = Server::Main);
    // Rolls back when commit() has not succeeded (also when a handler ends with an exception).
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // Writes the change log of `ds` against the SELECT that loaded it (nothing when it has none). False when a
    // row failed; the failures are kept for commit(), each line led by `label` + ": " when a label is given.
    // With `reconcile` the dataset learns after the commit which rows were written; a scratch dataset that is
    // loaded again for each row passes false.
    bool apply(dataset::ClientDataSet& ds, const QString& selectSql, bool reconcile = true,
               const QString& label = {});
    // Runs a statement that changes data, in the quote convention, inside the unit of work.
    void execute(const QString& sql);
    // Counts the rows of a SELECT (without the quote convention) inside the unit of work; a locking read
    // ("for update") holds what it read until the commit or the rollback.
    int count(const QString& sql);
    // Makes the unit of work fail with `text` as one of its failures, as a refused row does.
    void refuse(const QString& text) { m_errors << text; }
    // Whether every apply so far succeeded, and the failures so far, one line each.
    bool ok() const { return m_errors.isEmpty(); }
    QString failureText() const { return m_errors.join(QLatin1Char('\n')); }

    // When every apply succeeded: commits and reconciles the datasets; true. Otherwise rolls back, shows the
    // failures with showError and returns false; every change log stays as it was.
    [[nodiscard]] bool commit();

private:
    struct Applied {
        dataset::ClientDataSet* ds;
        dataset::ApplyResult result;
    };

    Server m_server;
    std::unique_ptr<mysql::Transaction> m_transaction;
    QVector<Applied> m_applied;
    QStringList m_errors;
};
