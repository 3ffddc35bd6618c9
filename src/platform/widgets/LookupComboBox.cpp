/*
 * Implements the look-up combo box. The items are rebuilt whenever the list dataset is reset,
 * gains or loses rows, changes values or is destroyed; each item's data is the row's key and its
 * text is the list field. The edit value is kept apart in m_editValue and matched to an item by
 * comparing keys as text, so it survives a rebuild, and an unknown key selects nothing. User
 * choices arrive through activated or Delete/Backspace, pass through choose and emit picked.
 * DBLookupComboBox writes that key through its link and shows the link's value whenever the link
 * reports a change.
 */
#include "widgets/LookupComboBox.h"

#include "dataset/ClientDataSet.h"
#include "widgets/DataSetModel.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace widgets {

using dataset::ClientDataSet;

namespace {

QString keyText(const QVariant& v)
{
    // An invalid key becomes an empty string; indexOfKey and setEditValue check validity
    // separately, so no key and an empty-string key stay distinct.
    return v.isValid() ? v.toString() : QString();
}

} // namespace

LookupComboBox::LookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // If activated reaches a read-only box, reselecting the stored value undoes the choice
        // without emitting picked.
        if (m_readOnly) {
            setEditValue(m_editValue);
            return;
        }
        choose(index);
    });
}

void LookupComboBox::setListSource(ClientDataSet* list, const QString& keyField, const QString& listField)
{
    if (m_list)
        m_list->disconnect(this);
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list) {
        connect(list, &ClientDataSet::reset, this, &LookupComboBox::rebuild);
        connect(list, &ClientDataSet::rowsInserted, this, &LookupComboBox::rebuild);
        connect(list, &ClientDataSet::rowsRemoved, this, &LookupComboBox::rebuild);
        connect(list, &ClientDataSet::rowValuesChanged, this, &LookupComboBox::rebuild);
        connect(list, &QObject::destroyed, this, &LookupComboBox::rebuild);
    }
    rebuild();
}

void LookupComboBox::rebuild()
{
    // Blocks the box's own signals while the items are cleared and refilled; m_editValue is not
    // touched.
    const QSignalBlocker quiet(this);
    QComboBox::clear();
    ClientDataSet* list = m_list;
    const int key = list && list->active() ? list->fieldIndex(m_keyField) : -1;
    const int shown = list && list->active() ? list->fieldIndex(m_listField) : -1;
    if (key >= 0 && shown >= 0) {
        for (int r = 0; r < list->rowCount(); ++r)
            addItem(shownText(list->fieldDef(shown), list->rowValue(r, shown)), list->rowValue(r, key));
    }
    // Reselects the kept edit value among the new items; a key no longer listed selects nothing
    // but stays as the edit value.
    setCurrentIndex(indexOfKey(m_editValue));
}

int LookupComboBox::indexOfKey(const QVariant& key) const
{
    if (!key.isValid())
        return -1;
    const QString wanted = keyText(key);
    for (int i = 0; i < count(); ++i)
        if (keyText(itemData(i)) == wanted)
            return i;
    return -1;
}

void LookupComboBox::setEditValue(const QVariant& key)
{
    // Compares both the text and the validity. For example, 5 and "5" count as equal, while going
    // from no key to an empty-string key counts as a change.
    const bool changed = keyText(key) != keyText(m_editValue) || key.isValid() != m_editValue.isValid();
    m_editValue = key;
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(indexOfKey(key));
    }
    if (changed)
        emit editValueChanged();
}

QString LookupComboBox::text() const
{
    const int i = indexOfKey(m_editValue);
    return i < 0 ? QString() : itemText(i);
}

void LookupComboBox::choose(int index)
{
    // An index of -1, from Delete or Backspace, chooses no key.
    const QVariant key = index >= 0 ? itemData(index) : QVariant();
    setEditValue(key);
    emit picked(key);
}

void LookupComboBox::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

void LookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        choose(-1);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (!m_readOnly)
        QComboBox::wheelEvent(event);
}

// ---- bound ----------------------------------------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : BoundEditor(parent)
{
    connect(m_link, &FieldDataLink::changed, this, &DBLookupComboBox::showField);
    connect(this, &LookupComboBox::picked, this, [this](const QVariant& key) { m_link->write(key); });
}

void DBLookupComboBox::showField()
{
    setEditValue(m_link->value());
}

} // namespace widgets
