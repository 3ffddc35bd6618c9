#include "dataset/Resolver.h"

#include "dataset/Error.h"
#include "mysql/Connection.h"
#include "mysql/Escape.h"

#include <QHash>
#include <QVarLengthArray>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

#include <mysqld_error.h>

namespace dataset {

struct Resolver::Target {
    QString table;              // quoted for SQL
    QStringList columns;        // per delta field: the quoted column, empty when the field is not written
    QVector<int> keys;          // delta fields of the primary key
    bool fullKey = false;       // the key fields identify one row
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

QString literal(const FieldDef& f, const mysql::Cell& c)
{
    if (c.null)
        return QStringLiteral("NULL");
    if (f.isBinary())
        return QString::fromLatin1(mysql::hexLiteral(c.bytes()));
    if ((f.isNumeric() || f.type == FieldType::Boolean) && looksNumeric(c.bytes()))
        return QString::fromLatin1(c.data, c.size);
    return mysql::quoted(QString::fromUtf8(c.data, c.size));
}

// Fields whose old values can find a row again: not blobs (too big, and not comparable as sent), not
// single-precision floats (the text the server sends back does not compare equal to the stored value).
bool comparable(const FieldDef& f)
{
    return f.type != FieldType::Blob && f.type != FieldType::Bytes && f.type != FieldType::Float;
}

bool fatal(const mysql::Error& e)
{
    // a lost connection or a deadlock ends the transaction on the server: nothing of it was written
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
            t.columns << (ours ? mysql::quotedName(f.originColumn) : QString());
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
            t.columns << mysql::quotedName(f.name);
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
    t.table = mysql::quotedName(table);
    t.fullKey = !t.keys.isEmpty();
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

QString Resolver::statement(const Delta& delta, int row, const Target& t, WhereMode mode) const
{
    const DeltaRow& r = delta.rows[row];
    const int n = static_cast<int>(delta.fields.size());
    // the row's cells are read once: finding one cell walks the encoded row from its start
    QVarLengthArray<mysql::Cell, 64> olds(n), news(n);
    if (!r.oldRow.isEmpty())
        mysql::RowSet::decodeRow(r.oldRow, olds.data(), n);
    if (!r.newRow.isEmpty())
        mysql::RowSet::decodeRow(r.newRow, news.data(), n);
    const auto where = [&] {
        QStringList parts;
        const bool byKey = mode == WhereMode::KeyOnly && t.fullKey;
        if (byKey) {
            for (int f : t.keys)
                parts << t.columns[f] + QLatin1String(" <=> ") + literal(delta.fields[f], olds[f]);
        } else {
            for (int f = 0; f < n; ++f)
                if (!t.columns[f].isEmpty() && comparable(delta.fields[f]))
                    parts << t.columns[f] + QLatin1String(" <=> ") + literal(delta.fields[f], olds[f]);
        }
        if (parts.isEmpty())
            throw Error(QStringLiteral("no column of %1 can find the row to write").arg(t.table));
        // without a key a row is one of possibly several identical rows: change exactly one of them
        return QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND ")) + (t.fullKey ? QString() : QStringLiteral(" LIMIT 1"));
    };
    switch (r.status) {
    case UpdateStatus::Inserted: {
        QStringList columns, values;
        for (int f = 0; f < n; ++f) {
            const mysql::Cell c = news[f];
            if (t.columns[f].isEmpty() || c.null)
                continue;
            columns << t.columns[f];
            values << literal(delta.fields[f], c);
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(t.table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    }
    case UpdateStatus::Modified: {
        QStringList sets;
        for (int f = 0; f < n; ++f)
            if (!t.columns[f].isEmpty() && Delta::differ(olds[f], news[f]))
                sets << t.columns[f] + QLatin1Char('=') + literal(delta.fields[f], news[f]);
        if (sets.isEmpty())
            return {};
        return QStringLiteral("UPDATE %1 SET %2").arg(t.table, sets.join(QLatin1Char(','))) + where();
    }
    case UpdateStatus::Deleted: return QStringLiteral("DELETE FROM %1").arg(t.table) + where();
    case UpdateStatus::Unmodified: break;
    }
    return {};
}

QString Resolver::statementFor(const Delta& delta, int row, const QString& selectSql, WhereMode mode)
{
    return statement(delta, row, targetFor(delta, selectSql), mode);
}

void Resolver::run(const Delta& delta, const QVector<int>& rows, const Target& target, WhereMode mode,
                   ApplyResult& result, QVector<int>* failed)
{
    for (int row : rows) {
        const DeltaRow& r = delta.rows[row];
        const QString sql = statement(delta, row, target, mode);
        RowError error;
        error.id = r.id;
        error.status = r.status;
        if (sql.isEmpty()) {
            result.applied << r.id;
            continue;
        }
        try {
            const quint64 hit = m_connection.execute(sql);
            if (hit == 1) {
                result.applied << r.id;
                continue;
            }
            error.message = hit == 0 ? QStringLiteral("Record not found or changed by another user")
                                     : QStringLiteral("Too many records found");
        } catch (const mysql::Error& e) {
            if (fatal(e))
                throw;
            error.message = QString::fromUtf8(e.what());
            error.code = e.code();
        }
        result.errors << error;
        ++result.errorCount;
        if (failed)
            *failed << row;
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
