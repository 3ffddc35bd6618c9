#include "widgets/TimeEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace widgets {

namespace {
// Times are kept on one fixed day, so that two equal times are equal values.
const QDate timeDay(2000, 1, 1);
} // namespace

TimeEdit::TimeEdit(QWidget* parent)
    : NullableEdit(QStringLiteral("HH:mm:ss"), parent)
{
}

std::optional<QTime> TimeEdit::time() const
{
    const auto v = value();
    return v ? std::optional<QTime>(v->time()) : std::nullopt;
}

void TimeEdit::setTime(const std::optional<QTime>& time)
{
    if (!time || !time->isValid())
        setValue(std::nullopt);
    else
        setValue(QDateTime(timeDay, QTime(time->hour(), time->minute(), time->second())));
}

std::optional<QDateTime> TimeEdit::parse(const QString& text) const
{
    QString t = text.trimmed();
    t.replace(u'.', u':');
    auto read = parseWith(t, {displayFormat(), QStringLiteral("H:m:s"), QStringLiteral("H:m"), QStringLiteral("H")});
    if (read)
        read->setDate(timeDay);
    return read;
}

void TimeEdit::stepBy(int steps)
{
    const QString shownText = text();
    const int cursor = lineEdit()->cursorPosition();
    // The part is told by the separators before the cursor: none means hours, one minutes, two seconds.
    const int part = shownText.isEmpty() ? 0 : int(shownText.left(cursor).count(u':'));
    static constexpr int seconds[] = {3600, 60, 1};
    const QTime start = time().value_or(QTime(0, 0));
    const int day = 24 * 3600;
    const int moved = ((start.msecsSinceStartOfDay() / 1000 + steps * seconds[part]) % day + day) % day;
    setTime(QTime(0, 0).addSecs(moved));
    lineEdit()->setCursorPosition(std::min<int>(cursor, int(text().size())));
}

bool TimeEdit::handleKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    return false;
}

} // namespace widgets
