// The data side of form definitions: client datasets with their persistent fields, data sources, and the
// data-aware controls (grids, bound editors, navigators) that show a data source's dataset.
#pragma once

#include "dfm/ComponentProperties.h"

#include "dataset/ClientDataSet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <memory>

namespace dfm {
class ClassRegistry;
}

namespace dfm::detail {

// Registers the client dataset, the data source and every data-aware control.
void registerDataClasses(ClassRegistry& registry);
// The controls' part of it (DataControls.cpp).
void registerDataControls(ClassRegistry& registry);

// A field that the definition lists under its dataset (TStringField, TIntegerField, ...).
struct PersistentField {
    enum class Kind { Data, Calculated, Lookup };

    QString componentName;              // ClientDataSet1hn
    QString fieldName;                  // hn
    Kind kind = Kind::Data;
    dataset::FieldDef def;              // type and size, for a dataset created from the fields
    QString displayLabel;               // empty: the field name
    int displayWidth = 0;               // characters; 0 when the definition gives none
    bool visible = true;
    bool readOnly = false;
    // A look-up field shows LookupResultField of the row of LookupDataSet whose LookupKeyFields equal KeyFields.
    QString keyFields;
    QString lookupDataSet;
    QString lookupKeyFields;
    QString lookupResultField;

    QString shownLabel() const { return displayLabel.isEmpty() ? fieldName : displayLabel; }
};

// A client dataset of a form definition: the dataset with the provider it names and its persistent fields.
// Calculated and look-up fields are columns of their own that the provider's rows do not bring: they are added
// to every packet fetched (without a table, so saving leaves them out), filled for every row when the rows
// arrive, and filled again for a row when it is posted. Look-up fields take the result field of the look-up
// dataset's row whose key matches; calculated fields are set by the OnCalcFields handler.
class FormDataSet : public dataset::ClientDataSet, public ComponentProperties {
    Q_OBJECT

public:
    explicit FormDataSet(QObject* parent = nullptr);
    ~FormDataSet() override;

    // Opens through `provider`, with the calculated and look-up columns added to what it fetches.
    void setFormProvider(dataset::Provider* provider);
    void setOnCalcFields(Hook handler) { m_onCalcFields = std::move(handler); }
    // Fills the calculated and look-up fields of the row being edited or inserted.
    void fillAddedFields() { fillAddedFields(lookupTables()); }

    const QVector<PersistentField>& persistentFields() const { return m_fields; }
    void setPersistentFields(QVector<PersistentField> fields) { m_fields = std::move(fields); }
    const PersistentField* persistentField(QStringView fieldName) const;

    const QString& providerName() const { return m_providerName; }
    void setProviderName(const QString& name) { m_providerName = name; }
    // Active as the definition or a script writes it while the window is being built; applied when it is done.
    bool activeFromFile() const { return m_activeFromFile; }

    // An empty dataset with the persistent data fields as its columns. Throws dataset::Error when there are none.
    Q_INVOKABLE void CreateDataSet();

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

private:
    class AddingProvider;
    QVector<dataset::FieldDef> addedFieldDefs() const;
    dataset::DataPacket withAddedFields(const dataset::DataPacket& packet) const;
    void fillAllRows();
    // For each look-up field in order: the key's text -> the result, from the look-up dataset's rows.
    using LookupTable = QHash<QString, QVariant>;
    QVector<LookupTable> lookupTables() const;
    void fillAddedFields(const QVector<LookupTable>& lookups);

    QVector<PersistentField> m_fields;
    QString m_providerName;
    bool m_activeFromFile = false;
    std::unique_ptr<dataset::Provider> m_formProvider;
    Hook m_onCalcFields;
    bool m_fillPending = false;                     // rows arrived whose added fields are still empty
};

// A persistent field as a component of the window, so that scripts reach it by its name (ClientDataSet1hn).
class FieldComponent : public QObject, public ComponentProperties {
    Q_OBJECT

public:
    FieldComponent(FormDataSet* dataSet, const QString& fieldName);

    FormDataSet* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_fieldName; }

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

private:
    PersistentField* field() const;

    QPointer<FormDataSet> m_dataSet;
    QString m_fieldName;
};

// A data source: the link through which controls find their dataset. Controls follow it when it is given
// another dataset.
class DataSourceComponent : public QObject, public ComponentProperties {
    Q_OBJECT

public:
    explicit DataSourceComponent(QObject* parent = nullptr) : QObject(parent) {}

    dataset::ClientDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(dataset::ClientDataSet* dataSet);

    QVariant readComponentProperty(QStringView name) const override;
    bool writeComponentProperty(QStringView name, const QVariant& value) override;

signals:
    void dataSetChanged(dataset::ClientDataSet* dataSet);
    // The current row moved, its values changed, or the dataset was reloaded or closed.
    void dataChanged();
    void stateChanged();

private:
    QPointer<dataset::ClientDataSet> m_dataSet;
    QMetaObject::Connection m_links[4];
};

} // namespace dfm::detail
