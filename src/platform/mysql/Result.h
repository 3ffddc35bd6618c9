// The result of one statement: the columns with everything the server says about them, the rows, and for
// statements without a result set the affected-row count.
#pragma once

#include "mysql/RowSet.h"

#include <QString>
#include <QVector>

namespace mysql {

// The server's column types (the protocol's types, with the text and binary kinds told apart by `binary`).
enum class ColumnType {
    Null, Tiny, Short, Int24, Long, LongLong, Year, Float, Double, Decimal,
    Date, Time, DateTime, Timestamp, Bit, String, VarString, Blob, Enum, Set, Json, Geometry, Other
};

struct Column {
    QString name;             // the name in the result (an alias when the SELECT gives one)
    QString table;            // the table or its alias in the SELECT
    QString originalName;     // the column of the table; empty for an expression
    QString originalTable;    // the table itself; empty for an expression
    QString database;
    ColumnType type = ColumnType::Null;
    unsigned long length = 0; // width in bytes as the server reports it
    unsigned decimals = 0;
    unsigned charset = 0;     // collation number; 63 = binary
    bool isUnsigned = false;
    bool nullable = true;
    bool primaryKey = false;
    bool uniqueKey = false;
    bool autoIncrement = false;
    bool binary = false;      // bytes rather than text (BLOB, BINARY, VARBINARY)

    // Width in characters (the byte width divided by the character set's widest character).
    int charLength() const;
};

class Result {
public:
    Result() = default;
    Result(QVector<Column> columns, RowSet rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

    // False for a statement that returned no result set (INSERT, REPLACE, SET, ...).
    bool hasResultSet() const { return !m_columns.isEmpty(); }
    const QVector<Column>& columns() const { return m_columns; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    int rowCount() const { return m_rows.rowCount(); }
    // Index of a column by name, case-insensitive; -1 when absent.
    int columnIndex(QStringView name) const;

    bool isNull(int row, int column) const { return m_rows.cell(row, column).null; }
    QByteArrayView bytes(int row, int column) const { return m_rows.cell(row, column).bytes(); }
    // The cell as text (UTF-8 decoded); empty for NULL.
    QString text(int row, int column) const;

    const RowSet& rows() const { return m_rows; }
    RowSet takeRows() { return std::move(m_rows); }

    quint64 affectedRows() const { return m_affectedRows; }
    void setAffectedRows(quint64 n) { m_affectedRows = n; }

private:
    QVector<Column> m_columns;
    RowSet m_rows;
    quint64 m_affectedRows = 0;
};

} // namespace mysql
