/*
 * Gives cursors their lookups by name, backs MemoryCursor with rows held in a vector, and keeps a
 * report's pipelines by name. A MemoryCursor's clones are MemoryRows views that share its rows by
 * reference and keep a row of their own, so moving a clone leaves the original where it was.
 */
#include "report/DataPipeline.h"

#include <algorithm>

namespace report {

// The default lookup is a linear, case-insensitive scan of fieldNames(); the first match wins.
int Cursor::fieldIndex(QStringView name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (name.compare(names[i], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Cursor::value(QStringView name) const
{
    const int index = fieldIndex(name);
    return index < 0 ? QVariant() : value(index);
}

MemoryCursor::MemoryCursor(QStringList fields, std::vector<QVariantList> rows)
{
    setData(std::move(fields), std::move(rows));
}

// Rebuilds the lower-case name index and goes back to the first row. A name given twice maps to
// its last position.
void MemoryCursor::setData(QStringList fields, std::vector<QVariantList> rows)
{
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    m_index.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].toLower(), i);
    m_row = 0;
}

QVariant MemoryCursor::value(int index) const
{
    return rowValue(m_row, index);
}

QVariant MemoryCursor::rowValue(size_t row, int index) const
{
    if (m_rows.empty())
        return {};
    // Past the end it reads the last row, as Cursor::value promises. A row shorter than the field
    // list gives null for the fields it lacks.
    row = std::min(row, m_rows.size() - 1);
    if (index < 0 || index >= m_rows[row].size())
        return {};
    return m_rows[row][index];
}

namespace {

// Reads the rows of a MemoryCursor without copying them.
class MemoryRows : public Cursor {
public:
    // It holds a reference, so it must not outlive the MemoryCursor; rows appended there later
    // show here too.
    MemoryRows(const MemoryCursor& rows, size_t row)
        : m_rows(rows)
        , m_row(row)
    {
    }

    void first() override { m_row = 0; }
    void next() override
    {
        if (!eof())
            ++m_row;
    }
    bool eof() const override { return m_row >= size_t(m_rows.rowCount()); }
    QStringList fieldNames() const override { return m_rows.fieldNames(); }
    QVariant value(int index) const override { return m_rows.rowValue(m_row, index); }
    int fieldIndex(QStringView name) const override { return m_rows.fieldIndex(name); }
    std::unique_ptr<Cursor> clone() const override { return std::make_unique<MemoryRows>(m_rows, m_row); }

private:
    const MemoryCursor& m_rows;
    size_t m_row;
};

} // namespace

std::unique_ptr<Cursor> MemoryCursor::clone() const
{
    return std::make_unique<MemoryRows>(*this, m_row);
}

int MemoryCursor::fieldIndex(QStringView name) const
{
    return m_index.value(name.toString().toLower(), -1);
}

void PipelineSet::bind(const QString& name, Cursor* cursor)
{
    // Names match in any letter case. Binding an existing name replaces its cursor, a null cursor
    // removes the name, and a new name is appended, so names() lists them in binding order.
    for (auto it = m_pipelines.begin(); it != m_pipelines.end(); ++it) {
        if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
            if (cursor)
                it->second = cursor;
            else
                m_pipelines.erase(it);
            return;
        }
    }
    if (cursor)
        m_pipelines.emplace_back(name, cursor);
}

Cursor* PipelineSet::find(QStringView name) const
{
    for (const auto& [n, cursor] : m_pipelines)     // templates mostly spell the names as they were bound
        if (name == n)
            return cursor;
    // This second pass finds a name spelled in another case. bind keeps a single entry per name in
    // any case, so at most one entry can match.
    for (const auto& [n, cursor] : m_pipelines)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return cursor;
    return nullptr;
}

QStringList PipelineSet::names() const
{
    QStringList names;
    for (const auto& p : m_pipelines)
        names << p.first;
    return names;
}

} // namespace report
