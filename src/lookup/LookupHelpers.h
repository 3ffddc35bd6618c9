// What the look-up windows share: reading a typed text as a whole number the way the program's older number
// boxes do, and writing a chosen value back into the edit box a look-up window serves.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class QLineEdit;
class QWidget;

namespace lookup {

// `text` read as a 32-bit whole number: leading blanks skipped, an optional sign, then decimal digits, or
// hexadecimal ones after "$", "x" or "0x". Hexadecimal numbers up to FFFFFFFF wrap into the negative range;
// decimal ones must fit. nullopt when the text is anything else (empty, trailing characters, too large).
std::optional<qint32> readWholeNumber(QStringView text);

// Puts `text` into `edit`: a bound line edit or bound look-up combo box writes it into its field (putting the
// dataset into edit mode; a refusal is shown by the field link), a look-up combo box takes it as its edit value,
// an editable combo box as its text, a line edit as its text. False for a null or any other kind of widget.
bool writeEditText(QWidget* edit, const QString& text);

// Up and Down typed in a look-up window's edit line move the grid's row: the grid `view` takes the key as if
// it had the focus, then the focus returns to `edit` with the caret at the end and nothing selected.
void passKeyToGrid(QLineEdit* edit, QWidget* view, int key);

// The text between the quotes that SqlStr gives `value`: for pasting into a quoted text the caller wrote.
QString sqlInner(const QString& value);

} // namespace lookup
