/*
 * Binds Qt editor widgets to one dataset field through the FieldDataLink each editor holds. Every
 * editor connects the link's changed signal to its showField, which fills the widget from the
 * link's value, and turns the user's input into calls to write or beginEdit on the link. Text
 * editors write on each keystroke. The spin box and a line edit on a non-text field only begin the
 * edit while typing and write when editing finishes. The check box, radio group, date and time
 * editors write on each change of value. Flags such as m_showing stop the change signals raised
 * while a field is shown from writing that value straight back.
 */
#include "widgets/BoundEditors.h"

#include "dataset/ClientDataSet.h"
#include "widgets/DataSetModel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <climits>

namespace widgets {

using dataset::ClientDataSet;
using dataset::FieldType;

namespace {

// Compares by text, so a stored value of another type still matches, e.g. the integer 1 and the
// string "1". An invalid (NULL) QVariant on either side never matches, so NULL selects nothing.
bool sameText(const QVariant& a, const QVariant& b)
{
    return a.isValid() && b.isValid() && a.toString() == b.toString();
}

} // namespace

// ---- DBEdit -----------------------------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent)
    : BoundEditor(parent)
{
    connect(m_link, &FieldDataLink::changed, this, &DBEdit::showField);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::typed);
    connect(this, &QLineEdit::editingFinished, this, &DBEdit::finished);
}

// m_writesAsTyped is worked out again for each shown field. With no field definition or a text
// field, each keystroke writes; otherwise the text is written only when editing finishes.
// setModified(false) marks the shown text as the field's own, so finished() does not write it
// back.
void DBEdit::showField()
{
    const dataset::FieldDef* def = m_link->fieldDef();
    m_writesAsTyped = !def || def->isText();
    // Only a text field of positive size caps the length; a size of 0 sets no cap here.
    if (def && def->isText() && def->size > 0)
        setMaxLength(def->size);
    setText(def ? shownText(*def, m_link->value()) : QString());
    setModified(false);
}

// A half-typed non-text value is not written. beginEdit only puts the row into edit mode, and
// finished() writes it later.
void DBEdit::typed()
{
    if (m_writesAsTyped)
        m_link->write(text());
    else
        m_link->beginEdit();
}

// Writes only when the text was changed since it was shown. If write reports failure, the modified
// flag stays set, so the next editingFinished tries again.
void DBEdit::finished()
{
    if (m_writesAsTyped || !isModified())
        return;
    if (m_link->write(text()))
        setModified(false);
}

// ---- DBMemo -----------------------------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent)
    : BoundEditor(parent)
{
    connect(m_link, &FieldDataLink::changed, this, &DBMemo::showField);
    // Changes made by showField are ignored through m_showing. When keepWithinField trims the
    // text, this pass writes nothing: the trimming raises textChanged again, and that second pass
    // writes.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing && keepWithinField())
            m_link->write(toPlainText());
    });
}

bool DBMemo::keepWithinField()
{
    const dataset::FieldDef* def = m_link->fieldDef();
    // excess is how many characters the text is over the field's size, and 0 when the field is not
    // a sized text field.
    const qsizetype excess = def && def->isText() && def->size > 0 ? toPlainText().size() - def->size : 0;
    if (excess <= 0)
        return true;
    // A memo has no length limit of its own, and the server refuses a text longer than its column: what was
    // typed or pasted past the limit is taken back where it went in. Taking it back changes the text again,
    // and that change writes the field.
    QTextCursor cursor = textCursor();
    // Example: size 10, 13 characters, cursor at 12, so excess is 3. The selection runs from 9 to
    // 12, the three characters just before the cursor are removed, and 10 remain.
    const int end = cursor.position();
    if (end >= excess) {
        cursor.setPosition(end - int(excess));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
    } else {
        // When the cursor sits before the excess (e.g. size 10, 13 characters, cursor at 2), there
        // are too few characters behind it to remove, so the text is cut to the first def->size
        // characters.
        setPlainText(toPlainText().left(def->size));
    }
    return false;
}

void DBMemo::showField()
{
    // The rollback keeps m_showing set until return, so the textChanged raised by setPlainText
    // does not write back. Equal text is left in place, since setPlainText would reset the cursor
    // and clear the undo history.
    const QScopedValueRollback<bool> showing(m_showing, true);
    const QString text = m_link->value().toString();
    if (text != toPlainText())
        setPlainText(text);
}

// ---- DBSpinEdit -------------------------------------------------------------------------------------------------

DBSpinEdit::DBSpinEdit(QWidget* parent)
    : BoundEditor(parent)
{
    setRange(-INT_MAX, INT_MAX);
    connect(m_link, &FieldDataLink::changed, this, &DBSpinEdit::showField);
    // Typing records whether the box is now empty (NULL) and that a value is waiting to be
    // written; the value itself is written only in finished().
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_null = text.trimmed().isEmpty();
        m_typed = true;
        m_link->beginEdit();
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, &DBSpinEdit::finished);
}

// An empty text stands for NULL whatever number is held underneath.
QString DBSpinEdit::textFromValue(int value) const
{
    return m_null ? QString() : QSpinBox::textFromValue(value);
}

int DBSpinEdit::valueFromText(const QString& text) const
{
    // An empty text parses as 0 internally, while m_null keeps the field NULL.
    return text.trimmed().isEmpty() ? 0 : QSpinBox::valueFromText(text);
}

QValidator::State DBSpinEdit::validate(QString& input, int& pos) const
{
    // Accepting empty input lets the user clear the box, and fixup leaves it empty instead of
    // turning it into a number.
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

void DBSpinEdit::fixup(QString& input) const
{
    if (!input.trimmed().isEmpty())
        QSpinBox::fixup(input);
}

void DBSpinEdit::stepBy(int steps)
{
    // A read-only box neither steps nor writes.
    if (isReadOnly())
        return;
    // Stepping from NULL starts from the number held, which is 0 after showField shows NULL, so Up
    // on an empty box gives 1. m_typed is cleared because the stepped value is written at once and
    // finished() must not write it again.
    m_null = false;
    QSpinBox::stepBy(steps);
    m_typed = false;
    m_link->write(value());
}

void DBSpinEdit::showField()
{
    const QVariant v = m_link->value();
    // For NULL, m_null is set and toInt() on the invalid QVariant gives 0.
    m_null = !v.isValid();
    setValue(v.toInt());
    lineEdit()->setText(textFromValue(value())); // also when the number is the same but NULL-ness changed
    m_typed = false;
}

void DBSpinEdit::finished()
{
    // Writes only after typing. An emptied box writes an invalid QVariant, i.e. NULL.
    if (!m_typed)
        return;
    m_typed = false;
    m_link->write(m_null ? QVariant() : QVariant(value()));
}

// ---- DBCheckBox -------------------------------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent)
    : BoundEditor(parent)
{
    connect(m_link, &FieldDataLink::changed, this, &DBCheckBox::showField);
}

void DBCheckBox::setValues(const QVariant& checked, const QVariant& unchecked, const QVariant& grayed)
{
    m_checked = checked;
    m_unchecked = unchecked;
    m_grayed = grayed;
    // Shows the field again at once, because the same stored value may map to a different state
    // under the new values.
    showField();
}

void DBCheckBox::nextCheckState()
{
    // Replaces the click cycle: any state but checked (greyed included) goes to checked, and
    // checked goes to unchecked, so clicking never reaches greyed. The box changes only when write
    // succeeds; a refused write leaves it as it was.
    const bool ticked = checkState() != Qt::Checked;
    if (m_link->write(ticked ? m_checked : m_unchecked))
        setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void DBCheckBox::showField()
{
    const QVariant v = m_link->value();
    // The box is tristate only when a greyed value is set. Checked is tested first, so it wins if
    // checked and greyed share a text.
    setTristate(m_grayed.isValid());
    if (sameText(v, m_checked))
        setCheckState(Qt::Checked);
    else if (sameText(v, m_grayed))
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(Qt::Unchecked);
}

// ---- DBRadioGroup -----------------------------------------------------------------------------------------------

DBRadioGroup::DBRadioGroup(QWidget* parent)
    : BoundEditor(parent)
    , m_group(new QButtonGroup(this))
{
    // The grid layout is installed on the group box, and setItems finds it again through layout().
    new QGridLayout(this);
    connect(m_link, &FieldDataLink::changed, this, &DBRadioGroup::showField);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // Button ids are item indexes (see setItems), so the id picks the stored value; ids out of
        // range write nothing.
        if (id >= 0 && id < m_items.size())
            m_link->write(m_items[id].value);
    });
}

void DBRadioGroup::setItems(const QVector<Item>& items, int columns)
{
    // The old buttons are removed and deleted before the new list is taken.
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_items = items;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    columns = std::max(columns, 1);
    // perColumn is items divided by columns, rounded up. With 5 items in 2 columns it is 3, so
    // items 0–2 fill rows 0–2 of column 0 and items 3–4 fill column 1. With no items the loop
    // never runs, so the 0 is never divided by.
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i].caption, this);
        m_group->addButton(b, i);
        if (grid)
            grid->addWidget(b, i % perColumn, i / perColumn); // down the first column, then the next, as written
        else
            b->show();
    }
    // Shows the field's value against the new items.
    showField();
}

int DBRadioGroup::itemIndex() const
{
    // checkedId gives -1 when no button is checked.
    return m_group->checkedId();
}

QRadioButton* DBRadioGroup::button(int index) const
{
    // The static_cast holds because only QRadioButtons are added to m_group. An index with no
    // button gives null.
    return static_cast<QRadioButton*>(m_group->button(index));
}

void DBRadioGroup::showField()
{
    const QVariant v = m_link->value();
    int selected = -1;
    // When items repeat a value, the first match is chosen.
    for (int i = 0; i < m_items.size() && selected < 0; ++i)
        if (sameText(v, m_items[i].value))
            selected = i;
    if (selected >= 0) {
        m_group->button(selected)->setChecked(true);
        return;
    }
    m_group->setExclusive(false); // an exclusive group cannot untick its last button
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

// ---- DBDateEdit, DBTimeEdit -------------------------------------------------------------------------------------

DBDateEdit::DBDateEdit(QWidget* parent)
    : BoundEditor(parent)
{
    connect(m_link, &FieldDataLink::changed, this, &DBDateEdit::showField);
    // Typing only begins the edit. The editor's valueChanged writes the field, except while
    // showField is filling it.
    connect(lineEdit(), &QLineEdit::textEdited, m_link, &FieldDataLink::beginEdit);
    connect(this, &NullableEdit::valueChanged, this, &DBDateEdit::edited);
}

void DBDateEdit::showField()
{
    const QScopedValueRollback<bool> showing(m_showing, true);
    const dataset::FieldDef* def = m_link->fieldDef();
    // The editor's kind follows a date or date-time field; other field types leave the kind as it
    // is, and setKind runs only when the kind differs.
    if (def && (def->type == FieldType::Date || def->type == FieldType::DateTime)) {
        const Kind kind = def->type == FieldType::Date ? Kind::Date : Kind::DateTime;
        if (kind != this->kind())
            setKind(kind);
    }
    const QVariant v = m_link->value();
    // A QDate or QDateTime is shown; any other type, NULL included, shows empty.
    if (v.typeId() == QMetaType::QDate)
        setDate(v.toDate());
    else if (v.typeId() == QMetaType::QDateTime)
        setDateTime(v.toDateTime());
    else
        setDate(std::nullopt);
}

void DBDateEdit::edited()
{
    if (m_showing)
        return;
    QVariant value;
    // For the Date kind only the date part is written. An empty editor writes NULL.
    if (const auto v = dateTime())
        value = kind() == Kind::Date ? QVariant(v->date()) : QVariant(*v);
    m_link->write(value);
}

DBTimeEdit::DBTimeEdit(QWidget* parent)
    : BoundEditor(parent)
{
    connect(m_link, &FieldDataLink::changed, this, &DBTimeEdit::showField);
    connect(lineEdit(), &QLineEdit::textEdited, m_link, &FieldDataLink::beginEdit);
    connect(this, &NullableEdit::valueChanged, this, &DBTimeEdit::edited);
}

void DBTimeEdit::showField()
{
    const QScopedValueRollback<bool> showing(m_showing, true);
    const QVariant v = m_link->value();
    // Only a QTime is shown; anything else, NULL included, shows empty.
    setTime(v.typeId() == QMetaType::QTime ? std::optional<QTime>(v.toTime()) : std::nullopt);
}

void DBTimeEdit::edited()
{
    if (m_showing)
        return;
    const auto v = time();
    // An empty editor writes an invalid QVariant, i.e. NULL.
    m_link->write(v ? QVariant(*v) : QVariant());
}

} // namespace widgets
