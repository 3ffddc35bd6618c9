/*
 * Factory functions that fill in a GridColumn for each kind. Each starts from a default column and
 * sets only what its kind needs; the look-up and check-box builders reuse field() for the name and
 * caption.
 */
#include "widgets/GridColumn.h"

namespace widgets {

GridColumn GridColumn::field(const QString& fieldName, const QString& caption)
{
    GridColumn c;
    c.fieldName = fieldName;
    c.caption = caption;
    return c;
}

GridColumn GridColumn::lookup(const QString& fieldName, const QString& caption, dataset::ClientDataSet* list,
                              const QString& keyField, const QString& listField)
{
    GridColumn c = field(fieldName, caption);
    c.kind = Kind::Lookup;
    c.lookupDataSet = list;
    c.lookupKeyField = keyField;
    c.lookupListField = listField;
    return c;
}

GridColumn GridColumn::checkBox(const QString& fieldName, const QString& caption, const QVariant& checked,
                                const QVariant& unchecked, const QVariant& grayed)
{
    GridColumn c = field(fieldName, caption);
    c.kind = Kind::Check;
    c.check = {checked, unchecked, grayed};
    return c;
}

GridColumn GridColumn::computed(const QString& caption, Compute compute)
{
    GridColumn c;
    c.kind = Kind::Computed;
    c.caption = caption;
    c.compute = std::move(compute);
    // Set here so the column counts as read-only from the start; editable() also refuses the
    // Computed kind, even if setReadOnly(false) is called later.
    c.readOnly = true;
    return c;
}

GridColumn GridColumn::rowNumber(const QString& caption)
{
    return computed(caption, [](int row) { return QVariant(row + 1); });
}

} // namespace widgets
