/*
 * Helpers used by the lookup dialogs. A number parser that is strict about its whole input, a
 * writer that puts text into whichever kind of edit box it is given, a forwarder of keys from the
 * edit line to the list view, and a quoting helper for text pasted inside a quoted SQL value.
 */
#include "lookup/LookupHelpers.h"

#include "data/WXDMu.h"
#include "widgets/BoundEditors.h"
#include "widgets/LookupComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace lookup {

namespace {

// The value of a digit in `base` (10 or 16); -1 for any other character.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // Setting bit 0x20 folds 'A' to 'F' into lower case; the digit check has already run, so
    // digits are unaffected.
    const char16_t lower = u | 0x20;
    if (base == 16 && lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

} // namespace

// Leading blanks and one sign are skipped; "$", "x", "X" or "0x" switch to hexadecimal. Any other
// character, a trailing blank or no digits gives nullopt. For example, "  -12" gives -12, "$FF"
// gives 255 and "0x" gives nullopt. Decimal values may not pass 2147483647, or 2147483648 when
// negative.
std::optional<qint32> readWholeNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<quint32>(value); // hexadecimal FFFFFFFF is -1, as a 32-bit register holds it
    const qint32 number = static_cast<qint32>(bits);
    return negative ? static_cast<qint32>(0u - bits) : number;
}

// True for every kind of box it recognises, even when a bound field refuses the edit; false only
// for other widgets and for combo boxes that are not editable.
bool writeEditText(QWidget* edit, const QString& text)
{
    if (auto* bound = qobject_cast<widgets::DBEdit*>(edit)) {
        if (bound->dataLink()->beginEdit() && bound->dataLink()->write(text))
            bound->setText(text); // the link does not echo its own writes
        return true;
    }
    if (auto* bound = qobject_cast<widgets::DBLookupComboBox*>(edit)) {
        if (bound->dataLink()->beginEdit() && bound->dataLink()->write(text))
            bound->setEditValue(text);
        return true;
    }
    if (auto* combo = qobject_cast<widgets::LookupComboBox*>(edit)) {
        combo->setEditValue(text);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->isEditable()) {
        combo->setEditText(text);
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setText(text);
        return true;
    }
    return false;
}

void passKeyToGrid(QLineEdit* edit, QWidget* view, int key)
{
    // The view takes focus so that it handles the key as its own. The edit line then gets focus
    // back with no selection and the caret at the end, so the next typed character appends to the
    // text.
    view->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    edit->setFocus();
    edit->deselect();
    edit->end(false);
}

QString sqlInner(const QString& value)
{
    const QString quoted = SqlStr(value);
    // Drops the first and last characters of the quoted form, leaving only its inside.
    return quoted.mid(1, quoted.size() - 2);
}

} // namespace lookup
