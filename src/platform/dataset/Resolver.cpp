#include "dataset/Resolver.h"

#include "dataset/Error.h"
#include "mysql/Connection.h"
#include "mysql/Escape.h"

#include <QHash>
#include <QVarLengthArray>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <numeric>

#include <mysqld_error.h>

namespace dataset {

struct Resolver::Target {
    QByteArray table;           // quoted for SQL, UTF-8
    QList<QByteArray> columns;  // per delta field: the quoted column (UTF-8), empty when the field is not written
    QVector<int> keys;          // delta fields of the primary key
    bool fullKey = false;       // the key fields identify one row
    int givenKey = -1;          // the delta field of a key column whose value the server gives (auto-increment)
};

namespace {

// [-+]? (digits [. digits] | . digits) ([eE] [-+]? digits)?, under 80 characters. Checked by hand: it runs
// for every numeric value of every row a save writes.
bool looksNumeric(QByteArrayView s)
{
    const qsizetype n = s.size();
    if (n == 0 || n >= 80)
        return false;
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i > from;
    };
    if (s[i] == '-' || s[i] == '+')
        ++i;
    const bool whole = digits();
    bool fraction = false;
    if (i < n && s[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (!whole && !fraction)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

// The cell as an SQL literal, added to the end of `out`.
void appendLiteral(QByteArray& out, const FieldDef& f, const mysql::Cell& c)
{
    if (c.null) {
        out += "NULL";
    } else if (f.isBinary()) {
        out += mysql::hexLiteral(c.bytes());
    } else if ((f.isNumeric() || f.type == FieldType::Boolean) && looksNumeric(c.bytes())) {
        out.append(c.data, c.size);
    } else {
        out += '\'';
        mysql::appendEscaped(out, c.bytes());
        out += '\'';
    }
}

// The cell as a literal that finds the value the column stores: a time whose seconds have more fractional digits
// than the column keeps (a value stamped on this computer) is converted as the server converts a value it
// stores, which cuts or rounds them by the server's own rule.
void appendStoredLiteral(QByteArray& out, const FieldDef& f, const mysql::Cell& c)
{
    const bool time = f.type == FieldType::Time || f.type == FieldType::DateTime;
    const qsizetype point = time && !c.null ? c.bytes().lastIndexOf('.') : -1;
    if (point < 0 || c.size - point - 1 <= f.decimals) {
        appendLiteral(out, f, c);
        return;
    }
    out += "CAST(";
    appendLiteral(out, f, c);
    out += f.type == FieldType::Time ? " AS TIME(" : " AS DATETIME(";
    out += QByteArray::number(f.decimals);
    out += "))";
}

// Fields whose old values can find a row again: not blobs (too big, and not comparable as sent), not
// single-precision floats (the text the server sends back does not compare equal to the stored value).
bool comparable(const FieldDef& f)
{
    return f.type != FieldType::Blob && f.type != FieldType::Bytes && f.type != FieldType::Float;
}

bool fatal(const mysql::Error& e)
{
    // A lost connection or a deadlock ends the transaction on the server: nothing of it was written. A lock wait
    // that the server ended (another connection holds the row far longer than a save takes) ends the transaction
    // too, though the server rolls back only the statement: the rows before it are rolled back with the rest.
    return e.isConnectionLost() || e.code() == ER_LOCK_DEADLOCK || e.code() == ER_LOCK_WAIT_TIMEOUT;
}

} // namespace

Resolver::Resolver(mysql::Connection& connection)
    : m_connection(connection)
{
}

QString Resolver::tableOfSelect(const QString& sql)
{
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+((?:`[^`]+`|[A-Za-z0-9_$]+)(?:\\s*\\.\\s*(?:`[^`]+`|[A-Za-z0-9_$]+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    // "db.table": the table part
    static const QRegularExpression last(QStringLiteral("(`[^`]+`|[A-Za-z0-9_$]+)$"));
    name = last.match(name).captured(1);
    if (name.startsWith(QLatin1Char('`')))
        name = name.mid(1, name.size() - 2);
    return name;
}

Resolver::Target Resolver::targetFor(const Delta& delta, const QString& selectSql)
{
    Target t;
    const QString fromSelect = tableOfSelect(selectSql);
    QHash<QString, int> origins;
    for (const FieldDef& f : delta.fields)
        if (!f.originTable.isEmpty())
            ++origins[f.originTable.toLower()];
    QString table;
    if (!origins.isEmpty()) {
        // the table the SELECT names, when its columns are there; else the table most columns come from
        if (origins.contains(fromSelect.toLower())) {
            table = fromSelect;
        } else {
            int best = 0;
            for (const FieldDef& f : delta.fields)
                if (!f.originTable.isEmpty() && origins[f.originTable.toLower()] > best) {
                    best = origins[f.originTable.toLower()];
                    table = f.originTable;
                }
        }
        for (const FieldDef& f : delta.fields) {
            const bool ours = f.originTable.compare(table, Qt::CaseInsensitive) == 0 && !f.originColumn.isEmpty();
            t.columns << (ours ? mysql::quotedName(f.originColumn).toUtf8() : QByteArray());
        }
        for (int i = 0; i < delta.fields.size(); ++i)
            if (delta.fields[i].primaryKey && !t.columns[i].isEmpty())
                t.keys << i;
        // The key flag marks every part of a composite key, so the parts the SELECT names may not find one row
        // alone. Only changed and deleted rows are found by the key, so an insert needs no question.
        const bool findsRows = std::any_of(delta.rows.cbegin(), delta.rows.cend(), [](const DeltaRow& r) {
            return r.status == UpdateStatus::Modified || r.status == UpdateStatus::Deleted;
        });
        if (!t.keys.isEmpty() && findsRows) {
            QStringList keyColumns;
            for (int f : std::as_const(t.keys))
                keyColumns << delta.fields[f].originColumn.toLower();
            if (!coversUniqueKey(table, keyColumns))
                t.keys.clear(); // rows are found by all their values
        }
    } else {
        // fields without origins (a packet read from XML): the SELECT's table, the field names as columns,
        // and the key as the server has it
        table = fromSelect;
        if (table.isEmpty())
            throw Error(QStringLiteral("cannot find the table to update in: %1").arg(selectSql));
        for (const FieldDef& f : delta.fields)
            t.columns << mysql::quotedName(f.name).toUtf8();
        const mysql::Result keys = m_connection.query(
            QStringLiteral("SHOW KEYS FROM %1 WHERE Key_name = 'PRIMARY'").arg(mysql::quotedName(table)));
        const int column = keys.columnIndex(u"Column_name");
        for (int r = 0; r < keys.rowCount(); ++r) {
            const int f = delta.fieldIndex(keys.text(r, column));
            if (f >= 0)
                t.keys << f;
        }
        if (t.keys.size() != keys.rowCount())
            t.keys.clear(); // part of the key is not in the data: rows are found by all their values
    }
    if (table.isEmpty())
        throw Error(QStringLiteral("cannot find the table to update in: %1").arg(selectSql));
    t.table = mysql::quotedName(table).toUtf8();
    t.fullKey = !t.keys.isEmpty();
    for (int f : std::as_const(t.keys))
        if (delta.fields[f].autoIncrement)
            t.givenKey = f;
    return t;
}

bool Resolver::coversUniqueKey(const QString& table, const QStringList& columns)
{
    const mysql::Result keys =
        m_connection.query(QStringLiteral("SHOW KEYS FROM %1 WHERE Non_unique = 0").arg(mysql::quotedName(table)));
    const int keyName = keys.columnIndex(u"Key_name");
    const int column = keys.columnIndex(u"Column_name");
    QHash<QString, bool> covered; // per unique key: whether every column of it is among `columns`
    for (int r = 0; r < keys.rowCount(); ++r) {
        const QString name = keys.text(r, keyName);
        covered[name] = covered.value(name, true) && columns.contains(keys.text(r, column).toLower());
    }
    return std::any_of(covered.cbegin(), covered.cend(), [](bool all) { return all; });
}

QByteArray Resolver::statement(const Delta& delta, int row, const Target& t, WhereMode mode) const
{
    const DeltaRow& r = delta.rows[row];
    const int n = static_cast<int>(delta.fields.size());
    // the row's cells are read once: finding one cell walks the encoded row from its start
    QVarLengthArray<mysql::Cell, 64> olds(n), news(n);
    if (!r.oldRow.isEmpty())
        mysql::RowSet::decodeRow(r.oldRow, olds.data(), n);
    if (!r.newRow.isEmpty())
        mysql::RowSet::decodeRow(r.newRow, news.data(), n);
    // built as UTF-8 straight away: the cells are UTF-8 already, and the statement is sent as such
    QByteArray out;
    out.reserve(256);
    const auto where = [&] {
        out += " WHERE ";
        const qsizetype first = out.size();
        const auto condition = [&](int f) {
            if (out.size() > first)
                out += " AND ";
            out += t.columns[f];
            out += " <=> ";
            appendStoredLiteral(out, delta.fields[f], olds[f]);
        };
        if (mode == WhereMode::KeyOnly && t.fullKey) {
            for (int f : t.keys)
                condition(f);
        } else {
            for (int f = 0; f < n; ++f)
                if (!t.columns[f].isEmpty() && comparable(delta.fields[f]))
                    condition(f);
        }
        if (out.size() == first)
            throw Error(QStringLiteral("no column of %1 can find the row to write").arg(QString::fromUtf8(t.table)));
        // without a key a row is one of possibly several identical rows: change exactly one of them
        if (!t.fullKey)
            out += " LIMIT 1";
    };
    switch (r.status) {
    case UpdateStatus::Inserted: {
        QByteArray values;
        out += "INSERT INTO ";
        out += t.table;
        out += " (";
        for (int f = 0; f < n; ++f) {
            const mysql::Cell c = news[f];
            if (t.columns[f].isEmpty() || c.null)
                continue;
            if (!values.isEmpty()) {
                out += ',';
                values += ',';
            }
            out += t.columns[f];
            appendLiteral(values, delta.fields[f], c);
        }
        out += ") VALUES (";
        out += values;
        out += ')';
        return out;
    }
    case UpdateStatus::Modified: {
        out += "UPDATE ";
        out += t.table;
        out += " SET ";
        const qsizetype start = out.size();
        for (int f = 0; f < n; ++f)
            if (!t.columns[f].isEmpty() && Delta::differ(olds[f], news[f])) {
                if (out.size() > start)
                    out += ',';
                out += t.columns[f];
                out += '=';
                appendLiteral(out, delta.fields[f], news[f]);
            }
        if (out.size() == start)
            return {};
        where();
        return out;
    }
    case UpdateStatus::Deleted:
        out += "DELETE FROM ";
        out += t.table;
        where();
        return out;
    case UpdateStatus::Unmodified: break;
    }
    return {};
}

QString Resolver::statementFor(const Delta& delta, int row, const QString& selectSql, WhereMode mode)
{
    return QString::fromUtf8(statement(delta, row, targetFor(delta, selectSql), mode));
}

void Resolver::run(const Delta& delta, const QVector<int>& rows, const Target& target, WhereMode mode,
                   ApplyResult& result, QVector<int>* failed)
{
    // Each row's statement is built while the server works on the row before it, so building costs no time
    // of its own; the statements are still sent one after the other, each after the answer to the one before.
    const auto build = [&](qsizetype i) {
        return i < rows.size() ? statement(delta, rows[i], target, mode) : QByteArray();
    };
    QByteArray sql = build(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DeltaRow& r = delta.rows[rows[i]];
        if (sql.isEmpty()) {
            result.applied << r.id;
            sql = build(i + 1);
            continue;
        }
        RowError error;
        error.id = r.id;
        error.status = r.status;
        QByteArray next;
        try {
            m_connection.start(sql);
            std::exception_ptr unbuilt; // thrown once this row's answer is read, so none is left waiting
            try {
                next = build(i + 1);
            } catch (...) {
                unbuilt = std::current_exception();
            }
            const quint64 hit = m_connection.finish();
            if (unbuilt)
                std::rethrow_exception(unbuilt);
            sql = std::move(next);
            if (hit == 1) {
                result.applied << r.id;
                if (r.status == UpdateStatus::Inserted && target.givenKey >= 0
                    && delta.newCell(rows[i], target.givenKey).null)
                    result.givenKeys << GivenKey{r.id, r.newRow, m_connection.lastInsertId()};
                continue;
            }
            error.message = hit == 0 ? QStringLiteral("Record not found or changed by another user")
                                     : QStringLiteral("Too many records found");
        } catch (const mysql::Error& e) {
            if (fatal(e))
                throw;
            error.message = QString::fromUtf8(e.what());
            error.code = e.code();
            sql = next.isEmpty() ? build(i + 1) : std::move(next);
        }
        result.errors << error;
        ++result.errorCount;
        if (failed)
            *failed << rows[i];
    }
}

namespace {

// Runs `work` in a transaction of its own when the connection has none open: written whole, or on an error
// rolled back and the error passed on.
template <typename Work>
void inTransaction(mysql::Connection& connection, Work&& work)
{
    if (connection.inTransaction()) {
        work();
        return;
    }
    mysql::Transaction transaction(connection);
    work();
    transaction.commit();
}

QVector<int> allRows(const Delta& delta)
{
    QVector<int> all(delta.count());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

} // namespace

QByteArray Resolver::storedQuery(const Delta& delta, int row, const Target& t, const QVector<GivenKey>& given) const
{
    const DeltaRow& r = delta.rows[row];
    const int n = static_cast<int>(delta.fields.size());
    const bool deleted = r.status == UpdateStatus::Deleted;
    if (r.status == UpdateStatus::Unmodified || (deleted ? r.oldRow : r.newRow).isEmpty())
        return {};
    QVarLengthArray<mysql::Cell, 64> cells(n);
    mysql::RowSet::decodeRow(deleted ? r.oldRow : r.newRow, cells.data(), n);
    QByteArray out = "SELECT 1 FROM " + t.table + " WHERE ";
    const qsizetype first = out.size();
    const auto condition = [&](int f) {
        if (out.size() > first)
            out += " AND ";
        out += t.columns[f];
        out += " <=> ";
        appendStoredLiteral(out, delta.fields[f], cells[f]);
    };
    for (int f : t.keys) {
        if (!cells[f].null) {
            condition(f);
            continue;
        }
        // the server gave the key: only the key it gave this very row tells it from another with the same values
        const auto key = std::find_if(given.cbegin(), given.cend(), [&r](const GivenKey& g) {
            return g.id == r.id && g.newRow == r.newRow;
        });
        if (f != t.givenKey || key == given.cend())
            return {};
        if (out.size() > first)
            out += " AND ";
        out += t.columns[f];
        out += " = ";
        out += QByteArray::number(key->key);
    }
    if (!deleted)
        for (int f = 0; f < n; ++f) {
            // an insert leaves out NULL cells, so the column holds its default there
            const bool written = !(r.status == UpdateStatus::Inserted && cells[f].null);
            if (!t.columns[f].isEmpty() && comparable(delta.fields[f]) && written && !t.keys.contains(f))
                condition(f);
        }
    out += " LIMIT 1";
    return out;
}

ApplyResult Resolver::stored(const Delta& delta, const QString& selectSql, const QVector<GivenKey>& given)
{
    ApplyResult result;
    if (delta.isEmpty())
        return result;
    const Target target = targetFor(delta, selectSql);
    if (!target.fullKey)
        return result;
    for (int row = 0; row < delta.count(); ++row) {
        const QByteArray sql = storedQuery(delta, row, target, given);
        if (sql.isEmpty())
            continue;
        const bool found = m_connection.query(QString::fromUtf8(sql)).rowCount() > 0;
        if (found != (delta.rows[row].status == UpdateStatus::Deleted))
            result.applied << delta.rows[row].id;
    }
    return result;
}

ApplyResult Resolver::applyOnce(const Delta& delta, const QString& selectSql, WhereMode mode)
{
    ApplyResult result;
    if (delta.isEmpty())
        return result;
    const Target target = targetFor(delta, selectSql);
    inTransaction(m_connection, [&] { run(delta, allRows(delta), target, mode, result, nullptr); });
    return result;
}

ApplyResult Resolver::apply(const Delta& delta, const QString& selectSql)
{
    ApplyResult result;
    if (delta.isEmpty())
        return result;
    const Target target = targetFor(delta, selectSql);
    inTransaction(m_connection, [&] {
        QVector<int> failed;
        run(delta, allRows(delta), target, WhereMode::KeyOnly, result, &failed);
        if (failed.isEmpty())
            return;
        // only the rows that failed are tried again, found by all their original values; the second attempt's
        // failures are the result
        ApplyResult second;
        run(delta, failed, target, WhereMode::AllColumns, second, nullptr);
        result.applied += second.applied;
        result.errors = second.errors;
        result.errorCount = second.errorCount;
    });
    return result;
}

} // namespace dataset
