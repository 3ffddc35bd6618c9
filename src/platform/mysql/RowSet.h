// Rows kept compactly: one byte buffer for all cells and one offset per row. Results of queries are read into
// a RowSet and the datasets above adopt it without copying, so a loaded dataset costs little more than the
// bytes the server sent.
//
// Encoding of a row: its cells one after another, each a length prefix followed by the cell's bytes.
// Prefix: one byte 0..250 = the length; 251 = NULL (no bytes follow); 252 = a 2-byte length follows;
// 253 = a 4-byte length follows (little endian). Cells hold the server's text form of a value.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVector>

namespace mysql {

struct Cell {
    const char* data = nullptr;
    qsizetype size = 0;
    bool null = true;

    QByteArrayView bytes() const { return {data, size}; }
};

class RowSet {
public:
    explicit RowSet(int columnCount = 0) : m_columns(columnCount) {}

    int columnCount() const { return m_columns; }
    int rowCount() const { return static_cast<int>(m_offsets.size()); }
    bool isEmpty() const { return m_offsets.isEmpty(); }

    // One cell; walks the row from its start (use decodeRow() to read many cells of one row).
    Cell cell(int row, int column) const;
    // The encoded bytes of a row, for copying it elsewhere.
    QByteArrayView rowBytes(int row) const;
    // All cells of an encoded row into `out` (columnCount() entries).
    static void decodeRow(QByteArrayView encoded, Cell* out, int columns);
    static Cell cellOf(QByteArrayView encoded, int column);

    // Building, a row at a time: beginRow(), one append per column, then the next beginRow() or nothing.
    void reserve(qsizetype bytes, int rows);
    void beginRow();
    void appendCell(const char* data, qsizetype size);
    void appendCell(QByteArrayView bytes) { appendCell(bytes.data(), bytes.size()); }
    void appendNull();
    // Appends an already encoded row.
    void appendRow(QByteArrayView encoded);
    void clear();

    // Encoding of one row outside a RowSet.
    static void appendCellTo(QByteArray& row, const char* data, qsizetype size);
    static void appendNullTo(QByteArray& row);

    // Bytes held (buffer and offsets), for memory accounting.
    qsizetype memoryBytes() const;

private:
    int m_columns;
    QByteArray m_data;
    QVector<qsizetype> m_offsets;
};

} // namespace mysql
