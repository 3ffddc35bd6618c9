// How the band engine reads data: a cursor over rows (first, next, eof, values by field) found by pipeline
// name ("DBPipeline", "DBPipeLineLink1" ...). The program binds its datasets to the names; the engine never
// copies the rows, it reads the current one when a band prints.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

class Cursor {
public:
    virtual ~Cursor() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The value of field `index` (a position in fieldNames()) in the current row; a null QVariant for NULL.
    // Moved past its last row, a cursor still shows that row, as a dataset keeps its last record current after
    // the last Next; only a cursor without rows gives null for every field.
    virtual QVariant value(int index) const = 0;

    // The position of a field by name in any letter case; -1 when there is none.
    virtual int fieldIndex(QStringView name) const;
    // The value of a field by name; an invalid QVariant when there is no such field.
    QVariant value(QStringView name) const;

    // A second cursor over the same rows, at this one's row, that moves on its own (a child report reading the
    // pipeline its parent is printing); nullptr when the rows cannot be read twice at once. It must not outlive
    // this cursor.
    virtual std::unique_ptr<Cursor> clone() const { return nullptr; }
};

// Rows held in memory: for tests, benchmarks and data made by the program itself.
class MemoryCursor : public Cursor {
public:
    MemoryCursor() = default;
    MemoryCursor(QStringList fields, std::vector<QVariantList> rows);

    void setData(QStringList fields, std::vector<QVariantList> rows);
    void append(QVariantList row) { m_rows.push_back(std::move(row)); }
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }

    void first() override { m_row = 0; }
    void next() override
    {
        if (m_row < m_rows.size())
            ++m_row;
    }
    bool eof() const override { return m_row >= m_rows.size(); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int index) const override;
    int fieldIndex(QStringView name) const override;
    std::unique_ptr<Cursor> clone() const override;
    // The value of field `index` in row `row`; past the end, in the last row; null when there are no rows.
    QVariant rowValue(size_t row, int index) const;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;                        // lower-case name -> position
    std::vector<QVariantList> m_rows;
    size_t m_row = 0;
};

// The pipelines of one report by name (any letter case). The set does not own the cursors.
class PipelineSet {
public:
    void bind(const QString& name, Cursor* cursor);
    Cursor* find(QStringView name) const;
    QStringList names() const;

private:
    std::vector<std::pair<QString, Cursor*>> m_pipelines;
};

} // namespace report
