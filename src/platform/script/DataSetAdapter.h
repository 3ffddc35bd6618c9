// Client datasets as scripts see them: the dataset's properties and methods by their usual names (Active, Eof,
// RecordCount, FieldByName, Locate, Append, Post, ApplyUpdates, Data, Delta, ...), its fields with AsString,
// AsInteger, Value, IsNull and the rest, `ds['name']` for a field's value, and data packets and deltas as values
// that scripts hand to the host (`fcds.Data := HOSxP_GetDataSet(sql)`, `update_delta(fcds.Delta, sql)`).
// Errors of the dataset and of the database reach scripts as EDatabaseError.
#pragma once

#include "script/HostBridge.h"

#include "dataset/ClientDataSet.h"

#include <QPointer>

namespace script {

class DataSetAdapter : public HostObject {
public:
    explicit DataSetAdapter(dataset::ClientDataSet* dataSet);

    dataset::ClientDataSet* dataSet() const { return m_dataSet; }

    // TClientDataSet, also a TDataSet.
    QString className() const override;
    bool inheritsFrom(const QString& className) const override;
    const void* identity() const override { return m_dataSet.data(); }

    std::optional<Value> get(const QString& name) override;
    bool set(const QString& name, const Value& value) override;
    std::optional<Value> call(const QString& name, Arguments& args) override;
    // ds['hn'] and ds.FieldValues['hn']: the value of a field of the current row; ds.Fields[i]: a field.
    std::optional<Value> getIndexed(const QString& name, const Arguments& index) override;
    bool setIndexed(const QString& name, const Arguments& index, const Value& value) override;

private:
    dataset::ClientDataSet* checked() const;

    QPointer<dataset::ClientDataSet> m_dataSet;
};

// A Value holding an adapter of `dataSet` (nil for null). The dataset stays its owner's.
Value wrapDataSet(dataset::ClientDataSet* dataSet);

// A field's value as scripts see it: NULL is Null, dates and times are date-times (the zero date is day 0).
Value fieldValue(const dataset::Field& field);
// Sets a field from a script value (Null and Unassigned store NULL). Throws dataset::Error as Field does.
void setFieldValue(const dataset::Field& field, const Value& value);

// Data packets and deltas as values.
Value packetValue(dataset::DataPacket packet);
// The packet a value holds (a packet value, or a dataset's Data), or null.
const dataset::DataPacket* packetOf(const Value& value);
Value deltaValue(dataset::Delta delta);
const dataset::Delta* deltaOf(const Value& value);

} // namespace script
