/*
 * Edits a nullable date, or date and time, on top of NullableEdit. Typed text is read by parse().
 * Values pass through setDateTime(), which keeps Date kind at midnight and DateTime kind to whole
 * seconds. The calendar popup is built on the first showPopup(), and every pick in it ends in
 * pick(). The kind decides the display format, the parse patterns tried and the popup parts shown.
 */
#include "widgets/DateEdit.h"

#include "base/Clock.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace widgets {

namespace {

QString defaultFormat(DateEdit::Kind kind)
{
    return kind == DateEdit::Kind::Date ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm:ss");
}

// A date and time to the second: the text shows no milliseconds, so the value keeps none either.
QDateTime toSeconds(const QDateTime& value)
{
    // Example: 10:15:30.250 becomes 10:15:30.
    const QTime t = value.time();
    return QDateTime(value.date(), QTime(t.hour(), t.minute(), t.second()));
}

// The style's own drop-down arrow, as combo boxes show it.
QIcon dropDownIcon(const QWidget& widget)
{
    QPixmap arrow(16, 16);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    QStyleOption option;
    option.initFrom(&widget);
    // The arrow is drawn in a 10×8 area of a transparent 16×16 pixmap, using this widget's style
    // and state.
    option.rect = QRect(3, 4, 10, 8);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &widget);
    return QIcon(arrow);
}

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : NullableEdit(defaultFormat(Kind::Date), parent)
{
    // Clicking the trailing action in the line edit opens the popup.
    QAction* drop = lineEdit()->addAction(dropDownIcon(*this), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("dropDown"));
    connect(drop, &QAction::triggered, this, &DateEdit::showPopup);
}

void DateEdit::setKind(Kind kind)
{
    m_kind = kind;
    // The current value is set again so it fits the new kind (switching to Date moves the time to
    // midnight). This works because m_kind is already updated.
    setDateTime(dateTime());
    setDisplayFormat(defaultFormat(kind));
}

std::optional<QDate> DateEdit::date() const
{
    const auto v = value();
    return v ? std::optional<QDate>(v->date()) : std::nullopt;
}

std::optional<QDateTime> DateEdit::dateTime() const
{
    return value();
}

void DateEdit::setDate(const std::optional<QDate>& date)
{
    // An invalid date is treated like no date.
    if (!date || !date->isValid())
        setValue(std::nullopt);
    else
        setValue(QDateTime(*date, QTime(0, 0)));
}

void DateEdit::setDateTime(const std::optional<QDateTime>& dateTime)
{
    if (!dateTime || !dateTime->isValid())
        setValue(std::nullopt);
    else if (m_kind == Kind::Date)
        setDate(dateTime->date());
    else
        setValue(toSeconds(*dateTime));
}

std::optional<QDateTime> DateEdit::parse(const QString& text) const
{
    // People type "-" and "." between the parts as often as "/".
    QString t = text.simplified();
    // Only separators before the first blank are replaced, which leaves the time part alone.
    // Example: "05-03-2024 10:30" → "05/03/2024 10:30".
    const qsizetype blank = t.indexOf(u' ');
    for (qsizetype i = 0; i < (blank < 0 ? t.size() : blank); ++i)
        if (t[i] == u'-' || t[i] == u'.')
            t[i] = u'/';

    QStringList patterns;
    // The date part of the current display format comes first, then a lax day/month/year, then
    // year first.
    const QStringList dates{displayFormat().section(u' ', 0, 0), QStringLiteral("d/M/yyyy"),
                            QStringLiteral("yyyy/M/d")};
    // Patterns with a time are listed before the date-only ones, so a text with a time is read
    // with it, while a date alone is still accepted.
    if (m_kind == Kind::DateTime) {
        patterns << displayFormat();
        for (const QString& d : dates)
            patterns << d + QStringLiteral(" H:m:s") << d + QStringLiteral(" H:m");
    }
    patterns << dates;
    auto read = parseWith(t, patterns);
    // Date kind always comes back at midnight.
    if (read && m_kind == Kind::Date)
        read->setTime(QTime(0, 0));
    return read;
}

bool DateEdit::handleKey(QKeyEvent* event)
{
    // F4 or Alt+Down opens the popup; it returns true only then.
    if (event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        showPopup();
        return true;
    }
    return false;
}

void DateEdit::buildPopup()
{
    // A Qt::Popup frame closes by itself on a click outside it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(4, 4, 4, 4);

    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    // A click on a day takes a date at once; a date and time waits for OK, so that the time can be set too.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(m_calendar, signal, this, [this](QDate date) {
            // Only Date kind takes a clicked day at once.
            if (m_kind == Kind::Date)
                pick(QDateTime(date, QTime(0, 0)));
        });

    m_time = new QTimeEdit(m_popup);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    layout->addWidget(m_time);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    auto button = [&](const char* name, const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, m_popup);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    // Today gives midnight. Now gives the current date and time and shows only for DateTime kind.
    button("todayButton", tr("Today"), [this] { pick(QDateTime(base::today(), QTime(0, 0))); });
    m_now = button("nowButton", tr("Now"), [this] { pick(base::now()); });
    button("clearButton", tr("Clear"), [this] { pick(std::nullopt); });
    // OK joins the calendar's date with the time edit's time.
    m_ok = button("okButton", tr("OK"), [this] { pick(QDateTime(m_calendar->selectedDate(), m_time->time())); });
}

void DateEdit::showPopup()
{
    if (isReadOnly())
        return;
    if (!m_popup)
        buildPopup();
    const bool withTime = m_kind == Kind::DateTime;
    // The time edit, Now and OK are shown only for DateTime kind.
    for (QWidget* part : {static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_now), static_cast<QWidget*>(m_ok)})
        part->setVisible(withTime);
    // A null value opens the popup on today at midnight.
    const QDateTime start = dateTime().value_or(QDateTime(base::today(), QTime(0, 0)));
    m_calendar->setSelectedDate(start.date());
    m_time->setTime(start.time());
    m_popup->adjustSize();
    // The popup is placed just under the editor's bottom-left corner, in global coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DateEdit::pick(const std::optional<QDateTime>& value)
{
    m_popup->hide();
    // Every pick goes through setDateTime(), so it is fitted to the kind. Clear passes nullopt,
    // which leaves the editor empty.
    setDateTime(value);
    lineEdit()->setFocus();
}

} // namespace widgets
