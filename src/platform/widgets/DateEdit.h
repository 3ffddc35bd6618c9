// A date (or date-and-time) editor that can be empty: the text is empty when there is no date. Dates are typed
// or picked from a calendar that drops down from the editor, with Today, Clear and, for date and time, Now.
#pragma once

#include "widgets/NullableEdit.h"

class QCalendarWidget;
class QFrame;
class QPushButton;
class QTimeEdit;

namespace widgets {

class DateEdit : public NullableEdit {
    Q_OBJECT
public:
    // Date keeps no time of day; DateTime shows and keeps the time too, and its calendar offers Now and OK.
    enum class Kind { Date, DateTime };

    explicit DateEdit(QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // Also sets the display format to the kind's own ("dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss").
    void setKind(Kind kind);

    // nullopt when the editor is empty.
    std::optional<QDate> date() const;
    std::optional<QDateTime> dateTime() const;
    // An invalid date or nullopt empties the editor; Kind::Date keeps only the date of a date and time.
    void setDate(const std::optional<QDate>& date);
    void setDateTime(const std::optional<QDateTime>& dateTime);

    // Drops the calendar down (Alt+Down and F4 do the same). Its parts carry the object names "calendar",
    // "todayButton" and "clearButton", and for a date and time also "time", "nowButton" and "okButton".
    void showPopup();
    QFrame* popup() const { return m_popup; }

protected:
    std::optional<QDateTime> parse(const QString& text) const override;
    bool handleKey(QKeyEvent* event) override;

private:
    void buildPopup();
    void pick(const std::optional<QDateTime>& value);

    Kind m_kind = Kind::Date;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QTimeEdit* m_time = nullptr;
    QPushButton* m_now = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace widgets
