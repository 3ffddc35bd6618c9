// A time-of-day editor that can be empty: the text is empty when there is no time. Times are typed ("8:30",
// "08.30.15") or stepped with the Up and Down keys in the part (hours, minutes, seconds) the cursor is in.
#pragma once

#include "widgets/NullableEdit.h"

namespace widgets {

class TimeEdit : public NullableEdit {
    Q_OBJECT
public:
    // Shows "HH:mm:ss"; setDisplayFormat("HH:mm") shows hours and minutes only.
    explicit TimeEdit(QWidget* parent = nullptr);

    // nullopt when the editor is empty.
    std::optional<QTime> time() const;
    // An invalid time or nullopt empties the editor.
    void setTime(const std::optional<QTime>& time);

    // Adds `steps` to the part of the time that the cursor is in, wrapping round midnight; an empty editor
    // starts from 00:00:00.
    void stepBy(int steps);

protected:
    std::optional<QDateTime> parse(const QString& text) const override;
    bool handleKey(QKeyEvent* event) override;
};

} // namespace widgets
