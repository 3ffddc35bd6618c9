// The change log of a dataset as one value: for every changed row its status, its original values and its new
// values, in the order the changes were made. The resolver writes it to the database; reconcile() tells the
// dataset which rows were written.
#pragma once

#include "dataset/DataPacket.h"
#include "dataset/FieldDef.h"
#include "mysql/RowSet.h"

#include <QString>
#include <QVector>

namespace dataset {

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct DeltaRow {
    UpdateStatus status = UpdateStatus::Unmodified;
    qint64 id = 0;          // the row's identity in its dataset, for reconcile()
    quint32 version = 0;    // changes of the row after the delta was taken make it stale
    QByteArray oldRow;      // encoded cells (mysql::RowSet); empty for an inserted row
    QByteArray newRow;      // encoded cells; empty for a deleted row
};

class Delta {
public:
    QVector<FieldDef> fields;
    QVector<DeltaRow> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    int count() const { return static_cast<int>(rows.size()); }
    int fieldIndex(QStringView name) const;

    mysql::Cell oldCell(int row, int field) const;
    mysql::Cell newCell(int row, int field) const;
    QVariant oldValue(int row, int field) const;
    QVariant newValue(int row, int field) const;
    // Whether a modified row's value of the field differs from its original (NULL and empty text differ).
    bool isChanged(int row, int field) const;
    // Whether two cells hold different values (NULL and empty text differ).
    static bool differ(const mysql::Cell& a, const mysql::Cell& b) { return a.null != b.null || a.bytes() != b.bytes(); }

    // A packet with RowState on each row: a modified row as its original (1) followed by its new values (8).
    DataPacket toPacket() const;
    QString toXml() const { return toPacket().toXml(); }
};

struct RowError {
    qint64 id = 0;
    UpdateStatus status = UpdateStatus::Unmodified;
    QString message;
    unsigned code = 0;      // the server's error number; 0 when the row was not found
};

// The key the server gave a row inserted without it (its auto-increment column), and the row as it was sent.
struct GivenKey {
    qint64 id = 0;
    QByteArray newRow;
    quint64 key = 0;
};

// What an apply did: the rows written (by id) and the rows that failed with their messages.
struct ApplyResult {
    int errorCount = 0;
    QVector<qint64> applied;
    QVector<RowError> errors;
    QVector<GivenKey> givenKeys; // of the rows written whose key the server gave

    // The messages of the failed rows, one a line.
    QString errorText() const;
};

} // namespace dataset
