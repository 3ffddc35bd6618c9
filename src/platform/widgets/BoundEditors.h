// Editors bound to one field of a dataset: each shows the field of the current row (NULL as empty, unticked or
// unselected) and follows the row as the cursor moves or the dataset is reloaded; the user's edit puts the
// dataset into edit mode and writes the field. Texts are written as they are typed; numbers, dates and times
// when editing ends, since half-typed ones are not values yet. Values are set from code through the dataset,
// never through the editor.
#pragma once

#include "widgets/DateEdit.h"
#include "widgets/FieldDataLink.h"
#include "widgets/TimeEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

class QButtonGroup;
class QRadioButton;

namespace widgets {

// A one-line text box.
class DBEdit : public BoundEditor<QLineEdit> {
    Q_OBJECT
public:
    // A text field also limits the length to the field's size.
    explicit DBEdit(QWidget* parent = nullptr);

private:
    void showField();
    void typed();
    void finished();

    bool m_writesAsTyped = true;
};

// A multi-line text box; on a text field of a given size it takes no more characters than the field holds.
class DBMemo : public BoundEditor<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

private:
    void showField();
    // Takes back what goes past the size of a text field; true when the text was within it already.
    bool keepWithinField();

    bool m_showing = false;
};

// A whole-number spin box; NULL shows an empty box, and emptying the box writes NULL.
class DBSpinEdit : public BoundEditor<QSpinBox> {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget* parent = nullptr);
    bool isNull() const { return m_null; }
    // Arrow keys, the wheel and the arrows: a NULL box steps from 0. Writes the new number at once.
    void stepBy(int steps) override;

protected:
    QString textFromValue(int value) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;

private:
    void showField();
    void finished();

    bool m_null = true;
    bool m_typed = false;     // text typed since the field was shown or written
};

// A check box storing one of two values (default "Y" and "N"); NULL and any other value show unticked, or
// greyed when a greyed value is given and stored.
class DBCheckBox : public BoundEditor<QCheckBox> {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    void setValues(const QVariant& checked, const QVariant& unchecked, const QVariant& grayed = {});

protected:
    void nextCheckState() override;

private:
    void showField();

    QVariant m_checked = QStringLiteral("Y");
    QVariant m_unchecked = QStringLiteral("N");
    QVariant m_grayed;
};

// A framed group of radio buttons, each standing for the text it stores; NULL and an unknown text select none.
class DBRadioGroup : public BoundEditor<QGroupBox> {
    Q_OBJECT
public:
    struct Item {
        QString caption;
        QString value;
    };

    explicit DBRadioGroup(QWidget* parent = nullptr);
    // Makes one radio button per item, laid out in the group's grid layout down `columns` columns. A group
    // whose owner has replaced that layout places the buttons itself.
    void setItems(const QVector<Item>& items, int columns = 1);

    // The position of the selected button; -1 for none.
    int itemIndex() const;
    QRadioButton* button(int index) const;

private:
    void showField();

    QButtonGroup* m_group;
    QVector<Item> m_items;
};

// The nullable date editor bound to a date or date-and-time field (its kind follows the field).
class DBDateEdit : public BoundEditor<DateEdit> {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

private:
    void showField();
    void edited();

    bool m_showing = false;
};

// The nullable time editor bound to a time field.
class DBTimeEdit : public BoundEditor<TimeEdit> {
    Q_OBJECT
public:
    explicit DBTimeEdit(QWidget* parent = nullptr);

private:
    void showField();
    void edited();

    bool m_showing = false;
};

} // namespace widgets
