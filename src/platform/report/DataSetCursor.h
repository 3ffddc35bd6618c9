// A pipeline over a client dataset: how the program binds its datasets ("DBPipeline" to the report's data,
// "DBPipeLineLink1".. to the link datasets) to a report. The cursor moves the dataset itself, as a report
// traversing it would; a closed dataset reads as an empty pipeline.
#pragma once

#include "report/DataPipeline.h"

namespace dataset {
class ClientDataSet;
}

namespace report {

class DataSetCursor : public Cursor {
public:
    explicit DataSetCursor(dataset::ClientDataSet& dataSet)
        : m_dataSet(dataSet)
    {
    }

    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(int index) const override;
    int fieldIndex(QStringView name) const override;
    // Reads the rows as the dataset shows them, without moving the dataset.
    std::unique_ptr<Cursor> clone() const override;

private:
    dataset::ClientDataSet& m_dataSet;
};

} // namespace report
