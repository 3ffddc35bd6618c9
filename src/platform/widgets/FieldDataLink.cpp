/*
 * Implements the link between a bound editor and one dataset field. setDataField subscribes to the
 * dataset's cursor, state, reset, row-value and destruction signals and funnels them all into
 * notify, which emits changed unless the link itself is writing. Edits go through guarded, which
 * raises m_writing for the length of the step, so the dataset's own signals during the write do
 * not echo back to the editor. When the step fails, guarded emits changed so the editor goes back
 * to the stored value.
 */
#include "widgets/FieldDataLink.h"

#include "dataset/ClientDataSet.h"
#include "ui/Guarded.h"

#include <QScopedValueRollback>

namespace widgets {

using dataset::ClientDataSet;

FieldDataLink::FieldDataLink(QObject* parent)
    : QObject(parent)
{
}

void FieldDataLink::setDataField(ClientDataSet* dataSet, const QString& fieldName)
{
    // Drops every connection from the previous dataset to this link, so a rebound link no longer
    // reacts to it.
    if (m_dataSet)
        m_dataSet->disconnect(this);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        connect(dataSet, &ClientDataSet::currentRowChanged, this, &FieldDataLink::notify);
        connect(dataSet, &ClientDataSet::stateChanged, this, &FieldDataLink::notify);
        connect(dataSet, &ClientDataSet::reset, this, &FieldDataLink::notify);
        connect(dataSet, &ClientDataSet::rowValuesChanged, this, [this](int row) {
            // Only a change to the current row concerns the editor; changes to other rows are
            // ignored.
            if (m_dataSet && row == m_dataSet->currentRow())
                notify();
        });
        // Lets the editor reread once the dataset is being destroyed, so it stops showing a value
        // from a dataset that is gone.
        connect(dataSet, &QObject::destroyed, this, &FieldDataLink::notify);
    }
    notify();
}

void FieldDataLink::notify()
{
    if (!m_writing)
        emit changed();
}

const dataset::FieldDef* FieldDataLink::fieldDef() const
{
    if (!m_dataSet || !m_dataSet->active())
        return nullptr;
    const int i = m_dataSet->fieldIndex(m_fieldName);
    return i < 0 ? nullptr : &m_dataSet->fieldDef(i);
}

QVariant FieldDataLink::value() const
{
    if (!fieldDef() || m_dataSet->currentRow() < 0)
        return {};
    return m_dataSet->rowValue(m_dataSet->currentRow(), m_dataSet->fieldIndex(m_fieldName));
}

bool FieldDataLink::guarded(const std::function<void()>& step)
{
    bool ok = false;
    {
        // Restores m_writing to its previous value when the scope ends, even if Guarded throws.
        QScopedValueRollback<bool> writing(m_writing, true);
        ok = prompts::Guarded(step);
    }
    if (!ok)
        emit changed(); // the editor shows what the row holds, not what was refused
    return ok;
}

bool FieldDataLink::beginEdit()
{
    if (m_readOnly || !m_dataSet) {
        emit changed();
        return false;
    }
    return guarded([this] {
        if (m_dataSet->active())
            m_dataSet->fieldByName(m_fieldName); // a missing field is an error before the row changes state
        m_dataSet->edit();
    });
}

bool FieldDataLink::write(const QVariant& value)
{
    if (m_readOnly || !m_dataSet) {
        emit changed();
        return false;
    }
    return guarded([&] {
        // The field is looked up before edit() so a missing field is reported before the row
        // changes state; a closed dataset gets an empty Field instead.
        const dataset::Field field = m_dataSet->active() ? m_dataSet->fieldByName(m_fieldName) : dataset::Field();
        m_dataSet->edit(); // a closed dataset refuses here, with its own message
        field.setValue(value);
    });
}

} // namespace widgets
