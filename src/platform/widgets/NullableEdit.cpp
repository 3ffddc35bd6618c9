/*
 * Implements the nullable editor around one QLineEdit. The committed value is m_value, shown
 * through the display format, and typed text is read back only while the line edit reports it as
 * modified. commit runs on editingFinished and either empties the value, takes what parse reads,
 * or restores the last value. value() reads pending text the same way without committing. Key
 * presses reach the subclass's handleKey through the event filter, and parseWith lets subclasses
 * try several patterns in order.
 */
#include "widgets/NullableEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace widgets {

NullableEdit::NullableEdit(const QString& displayFormat, QWidget* parent)
    : QWidget(parent)
    , m_line(new QLineEdit(this))
    , m_format(displayFormat)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line);
    // Focus given to the wrapper goes on to the line edit.
    setFocusProxy(m_line);
    setSizePolicy(m_line->sizePolicy());
    m_line->installEventFilter(this);
    connect(m_line, &QLineEdit::editingFinished, this, &NullableEdit::commit);
}

QString NullableEdit::text() const
{
    return m_line->text();
}

void NullableEdit::clear()
{
    setValue(std::nullopt);
}

void NullableEdit::setDisplayFormat(const QString& format)
{
    m_format = format;
    m_line->setText(shown(m_value));
}

bool NullableEdit::isReadOnly() const
{
    return m_line->isReadOnly();
}

void NullableEdit::setReadOnly(bool readOnly)
{
    m_line->setReadOnly(readOnly);
}

std::optional<QDateTime> NullableEdit::value() const
{
    if (!m_line->isModified())
        return m_value;
    const QString typed = m_line->text().trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    if (auto read = parse(typed))
        return read;
    return m_value; // half-typed text counts for nothing until it reads
}

void NullableEdit::setValue(const std::optional<QDateTime>& value)
{
    // nullopt equals only nullopt; two present values compare as QDateTime.
    const bool changed = value != m_value;
    m_value = value;
    m_line->setText(shown(m_value)); // also when unchanged: drops text typed over the value
    if (changed)
        emit valueChanged();
}

void NullableEdit::commit()
{
    if (!m_line->isModified())
        return;
    // Leading and trailing spaces are ignored. Text that does not read restores the shown value
    // through setValue, which emits nothing because the value is unchanged.
    const QString typed = m_line->text().trimmed();
    if (typed.isEmpty())
        setValue(std::nullopt);
    else if (auto read = parse(typed))
        setValue(read);
    else
        setValue(m_value);
}

QString NullableEdit::shown(const std::optional<QDateTime>& value) const
{
    return value ? value->toString(m_format) : QString();
}

bool NullableEdit::handleKey(QKeyEvent*)
{
    return false;
}

std::optional<QDateTime> NullableEdit::parseWith(const QString& text, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        const QDateTime read = QDateTime::fromString(text, pattern);
        // The first pattern that yields a valid date and time wins, so the order of the patterns
        // decides between readings.
        if (read.isValid())
            return read;
    }
    return std::nullopt;
}

bool NullableEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on a writable line edit go to handleKey; true consumes the event, and false
    // lets the line edit handle it.
    if (watched == m_line && event->type() == QEvent::KeyPress && !m_line->isReadOnly())
        return handleKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

} // namespace widgets
