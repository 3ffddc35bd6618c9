#include "mysql/RowSet.h"

#include <cstring>
#include <stdexcept>

namespace mysql {

namespace {

constexpr unsigned char NullMark = 251;
constexpr int PositionBits = 40;
constexpr qsizetype PositionMask = (qsizetype(1) << PositionBits) - 1;
// The size past which a block stops growing and the next rows go into a new one: large enough that few rows
// are cut off at block ends, small enough that a copy while the first block grows stays cheap.
constexpr qsizetype BlockBytes = qsizetype(4) << 20;
// Free room of a block left behind that is given back.
constexpr qsizetype SpareBytes = BlockBytes / 8;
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
    const qsizetype at = m_offsets[row];
    const qsizetype block = at >> PositionBits;
    const QByteArray& data = m_blocks[block];
    const qsizetype begin = at & PositionMask;
    const bool nextInBlock = row + 1 < m_offsets.size() && m_offsets[row + 1] >> PositionBits == block;
    const qsizetype end = nextInBlock ? m_offsets[row + 1] & PositionMask : data.size();
    return {data.constData() + begin, end - begin};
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

void RowSet::beginRow()
{
    if (m_blocks.isEmpty())
        m_blocks.append(QByteArray());
    const qsizetype block = m_blocks.size() - 1;
    m_offsets.append(block << PositionBits | m_blocks.last().size());
}

char* RowSet::extend(qsizetype extra)
{
    QByteArray* data = &m_blocks.last();
    const qsizetype need = data->size() + extra;
    if (need > data->capacity()) {
        const qsizetype rowStart = m_offsets.last() & PositionMask;
        if (data->capacity() >= BlockBytes && rowStart > 0) {
            // a full block: the row begun in it moves to a new block; the full one gives back the room its rows
            // leave when that is much (with cells of megabytes, up to half a block), but not the few bytes short
            // rows leave: a block cut a little short leaves, once freed, a hole that the blocks of the next load
            // do not fit, and the process stays a block larger (bench_query_path shows it)
            const qsizetype begun = data->size() - rowStart;
            QByteArray next;
            next.reserve(std::max(BlockBytes, begun + extra));
            next.append(data->constData() + rowStart, begun);
            data->truncate(rowStart);
            if (data->capacity() - rowStart >= SpareBytes)
                data->squeeze();
            m_offsets.last() = qsizetype(m_blocks.size()) << PositionBits;
            m_blocks.append(std::move(next));
            data = &m_blocks.last();
        } else {
            // the first block while it is small, or a row larger than a block, which has its block to itself;
            // what the growth leaves over goes back when the block is left or squeezed
            const qsizetype cap = data->capacity();
            data->reserve(std::max(need, cap < BlockBytes ? std::min(cap * 2, BlockBytes) : cap + cap / 2));
        }
    }
    const qsizetype at = data->size();
    data->resize(at + extra);
    return data->data() + at;
}

void RowSet::appendCell(const char* data, qsizetype size)
{
    char* p = writePrefix(extend(prefixSize(size) + size), size);
    if (size)
        std::memcpy(p, data, static_cast<size_t>(size));
}

void RowSet::appendNull()
{
    *extend(1) = static_cast<char>(NullMark);
}

void RowSet::appendRow(QByteArrayView encoded)
{
    beginRow();
    if (!encoded.isEmpty())
        std::memcpy(extend(encoded.size()), encoded.data(), static_cast<size_t>(encoded.size()));
}

void RowSet::clear()
{
    m_blocks.clear();
    m_offsets.clear();
}

void RowSet::squeeze()
{
    if (!m_blocks.isEmpty())
        m_blocks.last().squeeze();
    m_blocks.squeeze();
    m_offsets.squeeze();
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
    qsizetype bytes = m_offsets.capacity() * static_cast<qsizetype>(sizeof(qsizetype))
                      + m_blocks.capacity() * static_cast<qsizetype>(sizeof(QByteArray));
    for (const QByteArray& block : m_blocks)
        bytes += block.capacity();
    return bytes;
}

} // namespace mysql
