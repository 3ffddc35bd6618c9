#include "report/DataSetCursor.h"

#include "dataset/ClientDataSet.h"

namespace report {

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
    QStringList names;
    for (const dataset::FieldDef& def : m_dataSet.fieldDefs())
        names << def.name;
    return names;
}

QVariant DataSetCursor::value(int index) const
{
    if (eof() || index < 0 || index >= m_dataSet.fieldCount())
        return {};
    return m_dataSet.field(index).value();
}

int DataSetCursor::fieldIndex(QStringView name) const
{
    return m_dataSet.fieldIndex(name);
}

} // namespace report
