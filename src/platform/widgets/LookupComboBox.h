// Look-up combo boxes: a list of one dataset's rows, each shown by its list field and standing for its key
// field. The edit value is the key; the text is the chosen row's list field, empty when nothing is chosen or
// the edit value is no key of the list (an unknown key is kept as the edit value all the same). The list
// follows its dataset. DBLookupComboBox writes the key into a field of another dataset and follows its row.
#pragma once

#include "dataset/ClientDataSet.h"
#include "widgets/FieldDataLink.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>


namespace widgets {

class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    // The rows of `list`, in its order: `listField` shown, `keyField` the value.
    void setListSource(dataset::ClientDataSet* list, const QString& keyField, const QString& listField);
    dataset::ClientDataSet* listSource() const { return m_list; }

    // The key chosen or set; invalid when there is none.
    QVariant editValue() const { return m_editValue; }
    // Chooses the row whose key is `key` (compared as texts); none for an invalid or unknown key.
    void setEditValue(const QVariant& key);
    // The list text of the chosen row; empty for none and for an unknown key.
    QString text() const;

    // A read-only box shows its value and ignores the keyboard, the mouse wheel and its drop-down.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    void showPopup() override;

signals:
    // The edit value changed, by the user or by setEditValue.
    void editValueChanged();
    // The user chose a row (or emptied the box with Delete): `key` is the new edit value.
    void picked(const QVariant& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuild();
    void choose(int index);
    int indexOfKey(const QVariant& key) const;

    QPointer<dataset::ClientDataSet> m_list;
    QString m_keyField;
    QString m_listField;
    QVariant m_editValue;
    bool m_readOnly = false;
};

// Its field receives the chosen key; the box shows the key of the dataset's current row.
class DBLookupComboBox : public BoundEditor<LookupComboBox> {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

private:
    void showField();
};

} // namespace widgets
