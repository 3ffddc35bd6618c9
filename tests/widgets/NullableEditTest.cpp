// The nullable date and time editors: empty means no value, typed text is read when editing ends, text that
// does not read brings the last value back, and the calendar's buttons set, stamp or clear the value.
#include "widgets/DateEdit.h"
#include "widgets/TimeEdit.h"

#include "base/Clock.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using widgets::DateEdit;
using widgets::TimeEdit;

namespace {

// Types `text` over what the editor shows and ends editing with Enter, as a person would.
void type(widgets::NullableEdit& edit, const QString& text)
{
    // Selecting everything first makes the typed text replace what the editor shows instead of
    // being inserted into it.
    edit.lineEdit()->selectAll();
    QTest::keyClicks(edit.lineEdit(), text);
    // keyClicks with an empty text types nothing, so Delete is what removes the selection and
    // leaves the editor empty.
    if (text.isEmpty())
        QTest::keyClick(edit.lineEdit(), Qt::Key_Delete);
    // Return ends editing, which is when the editor reads the text into its value.
    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
}

// Finds a button of the calendar popup by its object name. popup() is used unchecked, so call this
// only after showPopup.
QPushButton* popupButton(DateEdit& edit, const char* name)
{
    return edit.popup()->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

TEST(DateEdit, StartsEmptyAndShowsWhatIsSet)
{
    DateEdit edit;
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.date(), std::nullopt);

    edit.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(edit.text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

    edit.setDateTime(QDateTime(QDate(2024, 3, 6), QTime(14, 30))); // a date editor keeps no time
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));

    edit.setDate(QDate()); // what a NULL column gives
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(edit.text(), QString());
}

TEST(DateEdit, ReadsTypedTextWhenEditingEnds)
{
    struct Case {
        const char* typed;
        std::optional<QDate> expected;
        const char* shown;
    };
    const Case cases[] = {
        {"05/03/2024", QDate(2024, 3, 5), "05/03/2024"},
        {"5/3/2024", QDate(2024, 3, 5), "05/03/2024"},
        {"5-3-2024", QDate(2024, 3, 5), "05/03/2024"},
        {"5.3.2024", QDate(2024, 3, 5), "05/03/2024"},
        {"2024-03-05", QDate(2024, 3, 5), "05/03/2024"},
        {" 29/2/2024 ", QDate(2024, 2, 29), "29/02/2024"},
        {"", std::nullopt, ""},
        {"31/2/2024", QDate(2000, 1, 1), "01/01/2000"}, // no such day: the last value comes back
        {"abc", QDate(2000, 1, 1), "01/01/2000"},
    };
    // Each case gets a fresh editor holding 1 January 2000, so text that does not read shows as
    // that date coming back, and no case depends on the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DateEdit edit;
        edit.setDate(QDate(2000, 1, 1));
        type(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.date(), c.expected);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
    }
}

TEST(DateEdit, ReadsTextTypedButNotYetTaken)
{
    // An OK button pressed by a shortcut leaves the focus in the editor: the caller still gets what was typed.
    DateEdit edit;
    edit.setDate(QDate(2000, 1, 1));
    edit.lineEdit()->selectAll();
    QTest::keyClicks(edit.lineEdit(), QStringLiteral("7/8/2023"));
    EXPECT_EQ(edit.date(), QDate(2023, 8, 7));
    edit.lineEdit()->selectAll();
    // With the whole text selected, Delete empties the editor, and date() gives nullopt even
    // though no Return ended the editing.
    QTest::keyClick(edit.lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(edit.date(), std::nullopt);
}

TEST(DateEdit, SaysOnceWhenTheValueChanges)
{
    DateEdit edit;
    QSignalSpy changed(&edit, &DateEdit::valueChanged);
    // Setting the same date twice and then typing that same date again makes only one change, so
    // the count is 1.
    edit.setDate(QDate(2024, 1, 2));
    edit.setDate(QDate(2024, 1, 2));
    type(edit, QStringLiteral("02/01/2024"));
    EXPECT_EQ(changed.count(), 1);
    // The first clear empties a set value and counts; the second finds the editor already empty
    // and adds nothing, giving 2.
    edit.clear();
    edit.clear();
    EXPECT_EQ(changed.count(), 2);
}

TEST(DateEdit, CalendarButtonsOfADate)
{
    // The clock is pinned to 17 May 2024 at 09:41:07, so the today button and the calendar's first
    // selection are both expected to give that date.
    base::ClockOverride clock(QDateTime(QDate(2024, 5, 17), QTime(9, 41, 7)));
    DateEdit edit;
    edit.showPopup();
    ASSERT_NE(edit.popup(), nullptr);
    // A plain date editor keeps the now button hidden.
    EXPECT_FALSE(popupButton(edit, "nowButton")->isVisible());
    EXPECT_EQ(edit.popup()->findChild<QCalendarWidget*>("calendar")->selectedDate(), QDate(2024, 5, 17));

    popupButton(edit, "todayButton")->click();
    EXPECT_EQ(edit.date(), QDate(2024, 5, 17));
    EXPECT_FALSE(edit.popup()->isVisible());

    edit.showPopup();
    popupButton(edit, "clearButton")->click();
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(edit.text(), QString());

    edit.showPopup();
    auto* calendar = edit.popup()->findChild<QCalendarWidget*>("calendar");
    // Emitting clicked acts like a click on 20 May; in a date-only editor the date is taken at
    // once.
    emit calendar->clicked(QDate(2024, 5, 20));
    EXPECT_EQ(edit.date(), QDate(2024, 5, 20));
}

TEST(DateEdit, CalendarButtonsOfADateAndTime)
{
    // The extra 250 milliseconds check that now drops them: the value below is 09:41:07 with no
    // fraction.
    base::ClockOverride clock(QDateTime(QDate(2024, 5, 17), QTime(9, 41, 7, 250)));
    DateEdit edit;
    edit.setKind(DateEdit::Kind::DateTime);
    edit.showPopup();
    emit edit.popup()->findChild<QCalendarWidget*>("calendar")->clicked(QDate(2024, 5, 20)); // waits for OK
    EXPECT_TRUE(edit.isNull());
    // The calendar click above set nothing, and the now button takes the clock's date and time.
    popupButton(edit, "nowButton")->click();
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 5, 17), QTime(9, 41, 7)));
    EXPECT_EQ(edit.text(), QStringLiteral("17/05/2024 09:41:07"));

    edit.showPopup();
    popupButton(edit, "todayButton")->click();
    // In a date-and-time editor, today still sets midnight, not the current time.
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 5, 17), QTime(0, 0)));

    edit.showPopup();
    // The day comes from the calendar and the time from the time field, and OK joins them into one
    // value.
    edit.popup()->findChild<QCalendarWidget*>("calendar")->setSelectedDate(QDate(2024, 6, 1));
    edit.popup()->findChild<QTimeEdit*>("time")->setTime(QTime(13, 5));
    popupButton(edit, "okButton")->click();
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 6, 1), QTime(13, 5)));

    // Typed text with a time keeps that time; typed text with a date only, as on the next line,
    // gives midnight.
    type(edit, QStringLiteral("1/6/2024 8:05"));
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 6, 1), QTime(8, 5)));
    type(edit, QStringLiteral("2/6/2024"));
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 6, 2), QTime(0, 0)));
}

TEST(DateEdit, ReadOnlyEditorOpensNoCalendar)
{
    DateEdit edit;
    edit.setReadOnly(true);
    edit.showPopup();
    // A read-only editor never builds the popup, so it stays null.
    EXPECT_EQ(edit.popup(), nullptr);
}

TEST(TimeEdit, StartsEmptyAndReadsTypedTimes)
{
    TimeEdit edit;
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(edit.text(), QString());

    struct Case {
        const char* typed;
        std::optional<QTime> expected;
        const char* shown;
    };
    // Every case starts from 12:00, so "25:00" and "noon", which do not read, bring 12:00 back;
    // "17" reads as the hour alone.
    const Case cases[] = {
        {"08:30:15", QTime(8, 30, 15), "08:30:15"},
        {"8:30", QTime(8, 30), "08:30:00"},
        {"8.30.15", QTime(8, 30, 15), "08:30:15"},
        {"17", QTime(17, 0), "17:00:00"},
        {"", std::nullopt, ""},
        {"25:00", QTime(12, 0), "12:00:00"},
        {"noon", QTime(12, 0), "12:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit.setTime(QTime(12, 0));
        type(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.time(), c.expected);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
    }

    // With HH:mm, midnight still shows as 00:00; only an invalid QTime shows as empty, so no value
    // stays distinct from midnight.
    edit.setDisplayFormat(QStringLiteral("HH:mm"));
    edit.setTime(QTime(0, 0));
    EXPECT_EQ(edit.text(), QStringLiteral("00:00"));
    edit.setTime(QTime());
    EXPECT_EQ(edit.text(), QString());
}

TEST(TimeEdit, UpAndDownStepThePartUnderTheCursor)
{
    TimeEdit edit;
    // The cursor starts at 0, in the hours, so Up from the empty state gives 01:00.
    QTest::keyClick(edit.lineEdit(), Qt::Key_Up); // empty: starts from midnight
    EXPECT_EQ(edit.time(), QTime(1, 0));

    edit.setTime(QTime(23, 59, 30));
    // With HH:mm:ss, position 4 falls in the minutes; Up from 23:59 carries into the hour and past
    // midnight, and the cursor keeps its place.
    edit.lineEdit()->setCursorPosition(4); // in the minutes
    QTest::keyClick(edit.lineEdit(), Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("00:00:30")); // round midnight
    EXPECT_EQ(edit.lineEdit()->cursorPosition(), 4);
    edit.lineEdit()->setCursorPosition(7); // in the seconds
    QTest::keyClick(edit.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(edit.time(), QTime(0, 0, 29));
    // At position 0 Down steps the hours, and 00 wraps round to 23.
    edit.lineEdit()->setCursorPosition(0);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(edit.time(), QTime(23, 0, 29));
}
