#include "report/DataPipeline.h"

namespace report {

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
    if (m_row >= m_rows.size() || index < 0 || index >= m_rows[m_row].size())
        return {};
    return m_rows[m_row][index];
}

int MemoryCursor::fieldIndex(QStringView name) const
{
    return m_index.value(name.toString().toLower(), -1);
}

void PipelineSet::bind(const QString& name, Cursor* cursor)
{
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
