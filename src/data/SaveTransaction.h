// Writing the change logs of several datasets of one window as a single unit of work on the main connection:
// every row is written, or none is. A failed save is never silent: the failures are shown through the prompts,
// nothing is committed, and every dataset keeps its pending rows, so the user can correct and save again.
//
// A server that stops answering (or goes away) interrupts the save with SaveInterrupted, whose text tells the
// user in Thai what became of the save. When the answer to the COMMIT itself was lost, the server may have
// written everything: the datasets of that save are remembered, and the next save of each first asks the server
// which of its pending rows it holds already (settle), so that nothing is written twice. A save the server ends
// with a deadlock (it rolls all of it back) is begun again by run(), a few times, before the user is told. A save
// that waited for rows another computer holds until the server ended the wait (that computer is most likely
// stuck in the middle of its own save) is rolled back whole and told as such, nothing of it stored.
#pragma once

#include "data/ServerMessages.h"
#include "dataset/Delta.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>

namespace dataset {
class ClientDataSet;
}
namespace mysql {
class Error;
class Transaction;
}

// A save ended before its end with nothing of it stored, or, after its COMMIT, without knowing whether it was:
// by a server that did not answer in time or went away, by a deadlock, or by the server's end of a wait for rows
// another computer holds. what() is the message for the user.
class SaveInterrupted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A save the server ended with a deadlock: it rolled all of it back, so it may simply be begun again.
class SaveDeadlocked : public SaveInterrupted {
public:
    using SaveInterrupted::SaveInterrupted;
};

// The message of a save interrupted by `e` (a lost connection or a server that cannot be reached), in Thai:
// nothing of the save was stored, or, when `commitSent`, it is not known whether the server stored it; the rows
// are kept, and "บันทึก" is to be pressed again once the server answers. The server's own text follows on a
// line of its own.
QString InterruptedSaveMessage(const mysql::Error& e, bool commitSent);

// The message of a save that the server ended with the deadlock `e` (told only once run() has tried it again):
// another computer was saving what this one saves at the same moment; nothing was stored, the rows are kept.
QString DeadlockedSaveMessage(const mysql::Error& e);

// The message of a save that waited for rows another computer holds until the server ended the wait (`e`, its
// lock wait timeout): that computer is saving the same record and has not finished (it may have stopped
// answering); nothing of this save was stored, the rows are kept, try again in a moment.
QString LockTimedOutSaveMessage(const mysql::Error& e);

class SaveTransaction {
public:
    // The HIS database (WXDM().WXDBConnection) or the image server (WXDM().ImageServerConnection).
    enum class Server { Main, ImageServer };

    // Posts the pending row of `ds` before the transaction begins (posting may draw counter numbers, and the
    // counter's table lock would end an open transaction). A server that does not answer throws SaveInterrupted.
    static void post(dataset::ClientDataSet& ds);
    // Runs a step of a save before its transaction begins (posting rows, drawing their numbers): a server that
    // does not answer throws SaveInterrupted, nothing of the save stored.
    static void prepare(const std::function<void()>& step);

    // Begins a unit of work on the server's connection and gives it to `save`, which writes and commits it and
    // returns what commit() returned. When the server ends it with a deadlock, `save` runs again in a new unit
    // of work, up to kDeadlockTries times in all; the last deadlock throws SaveDeadlocked. Rows must be posted
    // before (post()), since `save` may run more than once.
    static bool run(const std::function<bool(SaveTransaction&)>& save, Server server = Server::Main);
    static constexpr int kDeadlockTries = 3;
    // A window's save of one dataset: run() with apply() and commit(). The change log is written as it stands
    // (post first what is to be written). True when everything was written.
    static bool saveOne(dataset::ClientDataSet& ds, const QString& selectSql, Server server = Server::Main);
    // ApplySQLDelta as scripts have it (applyDelta() below) in a unit of work of its own, begun again after a
    // deadlock: returns the rows refused.
    static int writeDelta(const dataset::Delta& delta, const QString& selectSql, dataset::ApplyResult* result = nullptr);

    // Begins the transaction on the server's connection. Rows must be posted before (post()). A server that does
    // not answer throws SaveInterrupted, as every step below does.
    explicit SaveTransaction(Server server = Server::Main);
    // Rolls back when commit() has not succeeded (also when a handler ends with an exception).
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // Writes the change log of `ds` against the SELECT that loaded it (nothing when it has none). False when a
    // row failed; the failures are kept for commit(), each line led by `label` + ": " when a label is given.
    // With `reconcile` the dataset learns after the commit which rows were written; a scratch dataset that is
    // loaded again for each row passes false.
    // A dataset whose last save was interrupted after its COMMIT is settled first.
    bool apply(dataset::ClientDataSet& ds, const QString& selectSql, bool reconcile = true,
               const QString& label = {});
    // When the last save of `ds` was interrupted after its COMMIT was sent: the pending rows that the table of
    // `selectSql` holds already with the same values leave the change log as written, and commit() says so.
    // Call it before anything counts the rows that the dataset is to add (a record the visit holds once).
    void settle(dataset::ClientDataSet& ds, const QString& selectSql);
    // Writes `delta` as ApplySQLDelta does for a script: the rows the server takes are written, those it refuses
    // are counted and go into `result`, and the unit of work still commits the rest. When the answer to the COMMIT
    // of the last such write into the table of `selectSql` was lost, the rows the table holds already are settled
    // first (written by that save, so not sent again); they are among `result`'s applied rows. Returns the rows
    // refused.
    int applyDelta(const dataset::Delta& delta, const QString& selectSql, dataset::ApplyResult* result = nullptr);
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
    // failures with showError, led by `leadWhenRefused` when given, and returns false; every change log stays as
    // it was. Rows settled as written before are told with showMessage (or on the first line of the failures).
    [[nodiscard]] bool commit(const QString& leadWhenRefused = {});

private:
    struct Applied {
        dataset::ClientDataSet* ds; // null for a delta without its dataset
        QString table;              // of a delta without its dataset
        dataset::ApplyResult result;
    };

    Server m_server;
    std::unique_ptr<mysql::Transaction> m_transaction;
    QVector<Applied> m_applied;
    QStringList m_errors;
    int m_settled = 0; // rows found written by an earlier save
};
