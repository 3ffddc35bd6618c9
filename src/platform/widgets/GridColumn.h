// What a grid shows in one column, and what its footer sums up. Columns name their field; nothing refers to
// a column by its position in the dataset.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace dataset {
class ClientDataSet;
}

namespace widgets {

struct GridColumn {
    enum class Kind { Field, Lookup, Check, Computed };

    // The value a check-box column writes and recognises. A value matching none of them shows unticked.
    struct CheckValues {
        QVariant checked;
        QVariant unchecked;          // written when the user unticks; an invalid QVariant writes NULL
        QVariant grayed;             // shown as the third, greyed state; invalid when there is none
    };

    // Data for one cell and one role (background, foreground, font); an invalid QVariant keeps the default.
    using CellStyle = std::function<QVariant(int row, int role)>;
    // The value of a computed column for one row as shown.
    using Compute = std::function<QVariant(int row)>;

    Kind kind = Kind::Field;
    QString fieldName;               // the dataset's field; empty for a computed column
    QString caption;                 // empty: the field name
    int width = 0;                   // pixels; 0 lets the grid decide
    bool readOnly = false;
    bool focusable = true;           // a column that cannot take the focus cannot be edited either
    Qt::Alignment alignment;         // empty: numbers to the right, everything else to the left

    dataset::ClientDataSet* lookupDataSet = nullptr;
    QString lookupKeyField;
    QString lookupListField;

    CheckValues check;
    Compute compute;
    CellStyle style;

    // ---- building ----------------------------------------------------------------------------------------------
    static GridColumn field(const QString& fieldName, const QString& caption = {});
    // Shows, for the key in `fieldName`, the `listField` of the row of `list` whose `keyField` holds it; an
    // unknown key shows nothing. Editing picks from that list and writes the key.
    static GridColumn lookup(const QString& fieldName, const QString& caption, dataset::ClientDataSet* list,
                             const QString& keyField, const QString& listField);
    static GridColumn checkBox(const QString& fieldName, const QString& caption, const QVariant& checked,
                               const QVariant& unchecked, const QVariant& grayed = {});
    // Always read-only; `compute` is asked for each row as shown.
    static GridColumn computed(const QString& caption, Compute compute);
    // The running row number, 1 for the first row shown.
    static GridColumn rowNumber(const QString& caption);

    GridColumn& setReadOnly(bool on = true) { readOnly = on; return *this; }
    GridColumn& setFocusable(bool on) { focusable = on; return *this; }
    GridColumn& setWidth(int pixels) { width = pixels; return *this; }
    GridColumn& setAlignment(Qt::Alignment a) { alignment = a; return *this; }
    GridColumn& setStyle(CellStyle s) { style = std::move(s); return *this; }

    QString shownCaption() const { return caption.isEmpty() ? fieldName : caption; }
    bool editable() const { return !readOnly && focusable && kind != Kind::Computed; }
};

// A value shown in the footer under one column.
struct FooterSummary {
    enum class Kind { Count, Sum };

    Kind kind = Kind::Count;
    QString fieldName;               // Count: rows whose field is not NULL (every row when empty);
                                     // Sum: the total of the field's values
    QString column;                  // the column it stands under, by field name or, for a computed column,
                                     // by caption; empty: the column of fieldName

    static FooterSummary count(const QString& fieldName, const QString& column = {})
    {
        return {Kind::Count, fieldName, column};
    }
    static FooterSummary sum(const QString& fieldName, const QString& column = {})
    {
        return {Kind::Sum, fieldName, column};
    }
    const QString& shownUnder() const { return column.isEmpty() ? fieldName : column; }
};

} // namespace widgets
