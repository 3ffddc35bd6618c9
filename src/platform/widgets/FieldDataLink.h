// The tie between one editor and one field of a dataset, shared by every bound editor. It says when the editor
// must show the field again (the cursor moved, the row's values changed, the dataset was reloaded or closed),
// and it carries the user's edits into the dataset: the first edit puts the dataset into edit mode (inserting
// a row when it is empty), and the value goes into the pending row. A dataset or a value that refuses the edit
// is shown as an error (the handler's error box), and the editor shows the field's value again.
#pragma once

#include "dataset/ClientDataSet.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>


namespace widgets {

class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* parent = nullptr);

    void setDataField(dataset::ClientDataSet* dataSet, const QString& fieldName);
    dataset::ClientDataSet* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_fieldName; }

    // The field's description; nullptr while the dataset is closed or has no such field.
    const dataset::FieldDef* fieldDef() const;
    // The field's value in the current row (the pending value while editing); invalid for NULL, for a closed
    // dataset and when there is no current row.
    QVariant value() const;

    // A read-only link shows the field and refuses every edit without a message.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // The user began to change the value: the dataset goes into edit mode. False when it could not.
    bool beginEdit();
    // The user's value: into the pending row (after beginEdit). False when refused; changed() then follows.
    bool write(const QVariant& value);

signals:
    // The editor must show value() again. Not emitted for the link's own writes.
    void changed();

private:
    bool guarded(const std::function<void()>& step);
    void notify();

    QPointer<dataset::ClientDataSet> m_dataSet;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_writing = false;
};

// The part every bound editor shares: a Widget with its link, connected to the editor's showField().
template <typename Widget>
class BoundEditor : public Widget {
public:
    // The field of the dataset that the editor shows and writes.
    void setDataField(dataset::ClientDataSet* dataSet, const QString& fieldName)
    {
        m_link->setDataField(dataSet, fieldName);
    }
    FieldDataLink* dataLink() const { return m_link; }

protected:
    explicit BoundEditor(QWidget* parent)
        : Widget(parent)
        , m_link(new FieldDataLink(this))
    {
    }

    FieldDataLink* m_link;
};

} // namespace widgets
