// The properties of built components by the names that form definitions and scripts use (Caption, Text, Checked,
// ItemIndex, Items, Lines, Left, Top, Width, Height, Visible, Enabled, Color, Font.Name, ...), so that one generic
// adapter reaches every class the same way. Names match in any letter case; the editor suite's spellings
// (Properties.Items, Style.Color, Style.Font.Name, EditValue) are accepted as well.
#pragma once

#include <QStringView>
#include <QVariant>

class QObject;

namespace dfm {

// Values: QString for texts and identifiers (Align, Alignment, State, ActivePage), bool, int (Color as $00BBGGRR),
// QStringList for Items, Lines and sets (Font.Style, Anchors), QDate / QTime / QDateTime for date and time editors.
// Other properties the definition set are kept as dynamic properties under their written name and read back.
// An invalid QVariant means the component has no such property.
QVariant readProperty(const QObject* component, QStringView name);

// Returns false when the component has no such property or the value does not fit it. Writing follows the
// window system's notifications: Text of an edit and Checked of a check box raise their events, ItemIndex of a
// combo or list box does not.
bool writeProperty(QObject* component, QStringView name, const QVariant& value);

// Component classes registered later (data-aware controls) derive from this as well as from their widget, to
// answer first for the names they know. The name comes lower-cased, with the editor suite's spellings mapped.
class ComponentProperties {
public:
    virtual ~ComponentProperties() = default;
    virtual QVariant readComponentProperty(QStringView name) const = 0;     // invalid: not handled
    virtual bool writeComponentProperty(QStringView name, const QVariant& value) = 0;
    // An item of an indexed property (Panels[0]) as an object of its own; nullptr: none.
    virtual QObject* componentItem(QStringView name, qint64 index)
    {
        Q_UNUSED(name);
        Q_UNUSED(index);
        return nullptr;
    }
};

} // namespace dfm
