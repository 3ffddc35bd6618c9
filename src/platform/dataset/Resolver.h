// Writes a delta to the table that its rows were read from. The table, its columns and its key come from the
// field metadata (origin table and column, primary-key flag); when the fields carry none (a packet read from
// XML), the table is the first one after FROM in the SELECT text, the columns are the field names and the key
// is asked of the server.
//
// A key of which the SELECT names only some columns finds no single row, so such rows are found by all their
// values from the start (the server is asked which columns make up the table's unique keys).
//
// First every row is written with its key in the WHERE clause; only the rows that failed are then tried again
// with all their original values (NULL-safe, so NULL and empty text and zero dates are told apart). A row is
// failed when its statement raised a server error or did not hit exactly one row. A row written once is never
// sent again. The apply runs in one transaction when the connection has none open; a lost connection, a
// deadlock or a wait for a lock that the server ended throws, so that no row counts as written when it was not,
// and the transaction is rolled back whole (the server rolls back only the statement that waited).
#pragma once

#include "dataset/Delta.h"

#include <QString>
#include <QStringList>

namespace mysql {
class Connection;
}

namespace dataset {

class Resolver {
public:
    enum class WhereMode { KeyOnly, AllColumns };

    explicit Resolver(mysql::Connection& connection);

    // Both passes: key-only, then all columns for the rows that failed.
    ApplyResult apply(const Delta& delta, const QString& selectSql);
    // One pass over every row of the delta.
    ApplyResult applyOnce(const Delta& delta, const QString& selectSql, WhereMode mode);

    // The rows of the delta that the table holds already as the delta would leave them, as `applied` (no
    // errors): an inserted or changed row whose key finds a row holding every value the delta writes, a deleted
    // row whose key finds none. For a save whose end was not heard (its COMMIT sent, the answer lost), so that
    // the next save writes only what is missing. A new row whose key the server gives is looked for by the key
    // `given` names for it (the same row, with the same values, in that save's result); without one, and in a
    // table without a key (a row could not be told from another with the same values), nothing is found.
    ApplyResult stored(const Delta& delta, const QString& selectSql, const QVector<GivenKey>& given = {});

    // The statement that writes row `row` of the delta (empty when the row changes nothing); throws
    // dataset::Error when the delta names no table. For tests and for logging.
    QString statementFor(const Delta& delta, int row, const QString& selectSql, WhereMode mode);

    // The first table named after FROM ("db.table" and backticks allowed); empty when there is none.
    static QString tableOfSelect(const QString& sql);

private:
    struct Target;
    Target targetFor(const Delta& delta, const QString& selectSql);
    // Whether the columns (lower case) hold every column of one of the table's unique keys.
    bool coversUniqueKey(const QString& table, const QStringList& columns);
    QByteArray statement(const Delta& delta, int row, const Target& target, WhereMode mode) const;
    QByteArray storedQuery(const Delta& delta, int row, const Target& target, const QVector<GivenKey>& given) const;
    void run(const Delta& delta, const QVector<int>& rows, const Target& target, WhereMode mode,
             ApplyResult& result, QVector<int>* failed);

    mysql::Connection& m_connection;
};

} // namespace dataset
