// The common part of the date and time editors: a line edit whose text may be empty, which means "no value".
// Typed text is taken when editing ends (Enter or focus leaving); text that does not read as a value brings the
// last value back. The editors below say what a value is and how it is read and shown.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QLineEdit;

namespace widgets {

class NullableEdit : public QWidget {
    Q_OBJECT
public:
    // The text shown; empty exactly when there is no value.
    QString text() const;
    bool isNull() const { return !value(); }
    // Removes the value: the text becomes empty.
    void clear();

    // The pattern of the shown text, in Qt's date-time notation ("dd/MM/yyyy", "HH:mm").
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format);

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // The line edit inside, for key and mouse events in tests and for binders that watch editing.
    QLineEdit* lineEdit() const { return m_line; }

signals:
    // The value changed, by the user or by a setter; setting the same value again says nothing.
    void valueChanged();

protected:
    NullableEdit(const QString& displayFormat, QWidget* parent);

    // The value, with text typed but not yet taken read as it stands (when it reads as a value).
    std::optional<QDateTime> value() const;
    void setValue(const std::optional<QDateTime>& value);

    // Reads typed text that is not empty; nullopt when it is no value of this editor.
    virtual std::optional<QDateTime> parse(const QString& text) const = 0;
    // Keys the editor handles itself before the line edit sees them; true when handled.
    virtual bool handleKey(QKeyEvent* event);

    // Tries each Qt pattern in turn on `text`; the first that reads wins.
    static std::optional<QDateTime> parseWith(const QString& text, const QStringList& patterns);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    QString shown(const std::optional<QDateTime>& value) const;

    QLineEdit* m_line;
    QString m_format;
    std::optional<QDateTime> m_value;
};

} // namespace widgets
