/*
 * Two cursors over a ClientDataSet. DataSetCursor moves the dataset's own current record and reads
 * its fields. Its clones are DataSetRows, which keep their own row number and read rows by
 * position, leaving the dataset's record alone. Both hold the dataset by reference, so neither may
 * outlive it. An inactive dataset reads as empty and at eof.
 */
#include "report/DataSetCursor.h"

#include "dataset/ClientDataSet.h"

#include <algorithm>

namespace report {

namespace {

class DataSetRows : public Cursor {
public:
    DataSetRows(const dataset::ClientDataSet& dataSet, int row)
        : m_dataSet(dataSet)
        , m_row(row)
    {
    }

    void first() override { m_row = 0; }
    void next() override
    {
        if (!eof())
            ++m_row;
    }
    bool eof() const override { return !m_dataSet.active() || m_row >= m_dataSet.rowCount(); }
    QStringList fieldNames() const override
    {
        QStringList names;
        for (const dataset::FieldDef& def : m_dataSet.fieldDefs())
            names << def.name;
        return names;
    }
    QVariant value(int index) const override
    {
        // No rows, an inactive dataset or a bad index gives null; past the last row, the last row
        // is read.
        if (!m_dataSet.active() || m_dataSet.rowCount() == 0 || index < 0 || index >= m_dataSet.fieldCount())
            return {};
        return m_dataSet.rowValue(std::min(m_row, m_dataSet.rowCount() - 1), index);
    }
    int fieldIndex(QStringView name) const override { return m_dataSet.fieldIndex(name); }
    std::unique_ptr<Cursor> clone() const override { return std::make_unique<DataSetRows>(m_dataSet, m_row); }

private:
    const dataset::ClientDataSet& m_dataSet;
    int m_row;
};

} // namespace

void DataSetCursor::first()
{
    if (m_dataSet.active())
        m_dataSet.first();
}

void DataSetCursor::next()
{
    if (m_dataSet.active())
        m_dataSet.next();
}

bool DataSetCursor::eof() const
{
    return !m_dataSet.active() || m_dataSet.eof();
}

QStringList DataSetCursor::fieldNames() const
{
    // The field names come from the dataset's field definitions, read through a temporary
    // DataSetRows.
    return DataSetRows(m_dataSet, 0).fieldNames();
}

QVariant DataSetCursor::value(int index) const
{
    // past the last row the dataset's current record is still that row
    if (!m_dataSet.active() || m_dataSet.rowCount() == 0 || index < 0 || index >= m_dataSet.fieldCount())
        return {};
    return m_dataSet.field(index).value();
}

int DataSetCursor::fieldIndex(QStringView name) const
{
    return m_dataSet.fieldIndex(name);
}

std::unique_ptr<Cursor> DataSetCursor::clone() const
{
    // A clone starts at the dataset's current row. At eof it starts past the end, so it is at eof
    // too yet still shows the last row. A negative current row becomes 0.
    const int row = eof() ? m_dataSet.rowCount() : std::max(0, m_dataSet.currentRow());
    return std::make_unique<DataSetRows>(m_dataSet, row);
}

} // namespace report
