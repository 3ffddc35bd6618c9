// Rows kept compactly: byte blocks holding the cells of whole rows, and one offset per row. Results of queries
// are read into a RowSet and the datasets above adopt it without copying, so a loaded dataset costs little more
// than the bytes the server sent. Past its first few megabytes a RowSet grows by adding blocks, never by
// copying what it holds, so that loading costs the rows once and not twice. A block that the next row does not
// fit gives back its free room, and a row larger than a block has a block of its own, so rows of cells measured
// in megabytes cost little more than their cells too.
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

    // Building, a row at a time: beginRow(), one append per column, then the next beginRow() or nothing;
    // squeeze() when the last row is in gives back what the buffers hold beyond the rows.
    void beginRow();
    void appendCell(const char* data, qsizetype size);
    void appendCell(QByteArrayView bytes) { appendCell(bytes.data(), bytes.size()); }
    void appendNull();
    // Appends an already encoded row.
    void appendRow(QByteArrayView encoded);
    void clear();
    void squeeze();

    // Encoding of one row outside a RowSet.
    static void appendCellTo(QByteArray& row, const char* data, qsizetype size);
    static void appendNullTo(QByteArray& row);

    // Bytes held (buffer and offsets), for memory accounting.
    qsizetype memoryBytes() const;

private:
    // Room for `extra` more bytes of the row being built; where they go.
    char* extend(qsizetype extra);

    int m_columns;
    QVector<QByteArray> m_blocks;  // a row lies wholly in one block
    QVector<qsizetype> m_offsets;  // per row: its block in the high bits, its position in the block in the low
};

} // namespace mysql
