#include "mysql/RowSet.h"

#include <cstring>
#include <stdexcept>

namespace mysql {

namespace {

constexpr unsigned char NullMark = 251;
constexpr unsigned char Len2 = 252;
constexpr unsigned char Len4 = 253;

inline qsizetype prefixSize(qsizetype size)
{
    return size < NullMark ? 1 : size <= 0xffff ? 3 : 5;
}

inline char* writePrefix(char* p, qsizetype size)
{
    if (size < NullMark) {
        *p++ = static_cast<char>(size);
    } else if (size <= 0xffff) {
        *p++ = static_cast<char>(Len2);
        *p++ = static_cast<char>(size & 0xff);
        *p++ = static_cast<char>((size >> 8) & 0xff);
    } else {
        if (size > 0xffffffffLL)
            throw std::length_error("a value longer than 4 GB cannot be kept");
        *p++ = static_cast<char>(Len4);
        for (int i = 0; i < 4; ++i)
            *p++ = static_cast<char>((size >> (8 * i)) & 0xff);
    }
    return p;
}

// Reads one cell at p; returns the position behind it.
inline const char* readCell(const char* p, Cell& cell)
{
    const auto first = static_cast<unsigned char>(*p++);
    if (first < NullMark) {
        cell = {p, first, false};
        return p + first;
    }
    if (first == NullMark) {
        cell = {nullptr, 0, true};
        return p;
    }
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    qsizetype size;
    if (first == Len2) {
        size = u[0] | (u[1] << 8);
        p += 2;
    } else {
        size = static_cast<qsizetype>(u[0]) | (static_cast<qsizetype>(u[1]) << 8)
               | (static_cast<qsizetype>(u[2]) << 16) | (static_cast<qsizetype>(u[3]) << 24);
        p += 4;
    }
    cell = {p, size, false};
    return p + size;
}

} // namespace

Cell RowSet::cell(int row, int column) const
{
    return cellOf(rowBytes(row), column);
}

QByteArrayView RowSet::rowBytes(int row) const
{
    const qsizetype begin = m_offsets[row];
    const qsizetype end = row + 1 < m_offsets.size() ? m_offsets[row + 1] : m_data.size();
    return {m_data.constData() + begin, end - begin};
}

void RowSet::decodeRow(QByteArrayView encoded, Cell* out, int columns)
{
    const char* p = encoded.data();
    for (int i = 0; i < columns; ++i)
        p = readCell(p, out[i]);
}

Cell RowSet::cellOf(QByteArrayView encoded, int column)
{
    const char* p = encoded.data();
    Cell cell;
    for (int i = 0; i <= column; ++i)
        p = readCell(p, cell);
    return cell;
}

void RowSet::reserve(qsizetype bytes, int rows)
{
    m_data.reserve(bytes);
    m_offsets.reserve(rows);
}

void RowSet::beginRow()
{
    m_offsets.append(m_data.size());
}

void RowSet::appendCell(const char* data, qsizetype size)
{
    const qsizetype at = m_data.size();
    const qsizetype need = at + prefixSize(size) + size;
    if (need > m_data.capacity())
        m_data.reserve(std::max(need, m_data.capacity() * 2));
    m_data.resize(need);
    char* p = writePrefix(m_data.data() + at, size);
    if (size)
        std::memcpy(p, data, static_cast<size_t>(size));
}

void RowSet::appendNull()
{
    m_data.append(static_cast<char>(NullMark));
}

void RowSet::appendRow(QByteArrayView encoded)
{
    m_offsets.append(m_data.size());
    m_data.append(encoded.data(), encoded.size());
}

void RowSet::clear()
{
    m_data.clear();
    m_offsets.clear();
}

void RowSet::appendCellTo(QByteArray& row, const char* data, qsizetype size)
{
    const qsizetype at = row.size();
    row.resize(at + prefixSize(size) + size);
    char* p = writePrefix(row.data() + at, size);
    if (size)
        std::memcpy(p, data, static_cast<size_t>(size));
}

void RowSet::appendNullTo(QByteArray& row)
{
    row.append(static_cast<char>(NullMark));
}

qsizetype RowSet::memoryBytes() const
{
    return m_data.capacity() + m_offsets.capacity() * static_cast<qsizetype>(sizeof(qsizetype));
}

} // namespace mysql
