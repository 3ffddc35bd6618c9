/*
 * Reads a Delta's cells and values, and flattens it into a DataPacket whose rows carry RowState
 * codes. Each side of a change is one encoded mysql::RowSet row. An inserted row has an empty old
 * side and a deleted row has an empty new side, and the accessors handle both. ApplyResult and the
 * Provider base get their plain behaviour here as well.
 */
#include "dataset/Delta.h"

#include "dataset/Error.h"
#include "dataset/Provider.h"

namespace dataset {

int Delta::fieldIndex(QStringView name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

mysql::Cell Delta::oldCell(int row, int field) const
{
    const QByteArray& r = rows[row].oldRow;
    // An empty side yields a default-constructed Cell, so reading the old values of an inserted
    // row never indexes into an empty buffer.
    return r.isEmpty() ? mysql::Cell{} : mysql::RowSet::cellOf(r, field);
}

mysql::Cell Delta::newCell(int row, int field) const
{
    const QByteArray& r = rows[row].newRow;
    return r.isEmpty() ? mysql::Cell{} : mysql::RowSet::cellOf(r, field);
}

QVariant Delta::oldValue(int row, int field) const
{
    const mysql::Cell c = oldCell(row, field);
    // A NULL cell becomes an invalid QVariant; any other cell is decoded by its field's type
    // through decodeValue.
    return c.null ? QVariant() : decodeValue(fields[field], c.data, c.size);
}

QVariant Delta::newValue(int row, int field) const
{
    const mysql::Cell c = newCell(row, field);
    return c.null ? QVariant() : decodeValue(fields[field], c.data, c.size);
}

bool Delta::isChanged(int row, int field) const
{
    return differ(oldCell(row, field), newCell(row, field));
}

DataPacket Delta::toPacket() const
{
    // Unmodified rows add nothing. For example, a delta of one modified row and one inserted row
    // gives three packet rows with states 1, 8 and 4, in that order.
    mysql::RowSet out(static_cast<int>(fields.size()));
    QVector<quint8> states;
    for (const DeltaRow& r : rows) {
        switch (r.status) {
        case UpdateStatus::Modified:
            out.appendRow(r.oldRow);
            states.append(1);
            out.appendRow(r.newRow);
            states.append(8);
            break;
        case UpdateStatus::Inserted:
            out.appendRow(r.newRow);
            states.append(4);
            break;
        case UpdateStatus::Deleted:
            out.appendRow(r.oldRow);
            states.append(2);
            break;
        case UpdateStatus::Unmodified: break;
        }
    }
    return DataPacket(fields, std::move(out), std::move(states));
}

QString ApplyResult::errorText() const
{
    QStringList lines;
    for (const RowError& e : errors)
        lines << e.message;
    return lines.join(QLatin1Char('\n'));
}

ApplyResult Provider::apply(const Delta&, const QString&)
{
    // The base provider throws for every delta and table, and writes nothing.
    throw Error(QStringLiteral("the provider cannot write changes"));
}

QVariant Provider::dataRequest(const QVariant&)
{
    // Answers every request with an invalid QVariant.
    return {};
}

} // namespace dataset
