// The four small dialogs of the reports, answered through the scripted prompts as a person would: fill the
// controls, press the buttons or the close box, and read the window as its caller does.
#include "reports/GetDateRangeInputU.h"
#include "reports/GetDateTimeRangeInputU.h"
#include "reports/MultipleListQueryU.h"
#include "reports/PickupDialogU.h"

#include "base/Clock.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DateEdit.h"
#include "widgets/TimeEdit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Act = std::function<void(QDialog&)>;

// Shows `dialog` through the prompts in force, as its callers do; the person's part is `act`.
int runModal(QDialog& dialog, const Act& act)
{
    // The scripted prompts take over userPrompts() only while scope lives, so the dialog goes
    // through the same execModal path its callers use.
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope(scripted);
    // The hook shows the dialog, lets act play the person, and returns whatever result act left. A
    // dialog that act never accepts reports QDialog's initial result, Rejected.
    scripted.onModal([&](QDialog& d) {
        d.show();
        act(d);
        return d.result();
    });
    const int result = prompts::userPrompts().execModal(dialog);
    // The one scripted answer must be used up, and exactly one modal must be shown, recorded under
    // the dialog's objectName.
    EXPECT_TRUE(scripted.exhausted());
    EXPECT_EQ(scripted.shown(), QStringList{"modal:" + dialog.objectName()});
    return result;
}

Act press(const char* button)
{
    // Buttons are found by objectName. A missing button fails the test at once instead of being
    // clicked through a null pointer.
    return [button](QDialog& d) {
        auto* b = d.findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    };
}

Act key(const char* widget, Qt::Key k)
{
    return [widget, k](QDialog& d) {
        auto* w = d.findChild<QWidget*>(widget);
        ASSERT_NE(w, nullptr) << widget;
        // QTest::keyClick sends the press and the release straight to that widget, whichever
        // widget holds focus.
        QTest::keyClick(w, k);
    };
}

// QDialog::close goes through the close event, which rejects a visible dialog the same way the
// title-bar close box does.
const Act closeBox = [](QDialog& d) { d.close(); };

struct Closing {
    const char* name;
    Act act;
    int result;
};

// Types into a date or time editor and leaves it with Tab, as a person would.
void type(widgets::NullableEdit* edit, const QString& text)
{
    // Selecting everything first makes the typed text replace the editor's current value rather
    // than add to it.
    edit->lineEdit()->selectAll();
    QTest::keyClicks(edit->lineEdit(), text);
    QTest::keyClick(edit->lineEdit(), Qt::Key_Tab);
}

bool hasCloseBox(const QWidget& w)
{
    return w.windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

} // namespace

TEST(PickupDialog, OpensWithNoEntryChosenAndTheListFocused)
{
    TPickupDialog dialog;
    EXPECT_EQ(dialog.objectName(), "PickupDialog");
    EXPECT_EQ(dialog.windowTitle(), "กรุณาเลือกรายการ");
    EXPECT_TRUE(hasCloseBox(dialog));
    EXPECT_TRUE(dialog.findChild<QPushButton*>("Button1")->isDefault());
    dialog.setEntries({"ปกติ", "ผิดปกติ", "สงสัย"});
    EXPECT_EQ(dialog.dxPickEdit1()->currentIndex(), -1);
    EXPECT_EQ(dialog.dxPickEdit1()->currentText(), "");
    EXPECT_FALSE(dialog.dxPickEdit1()->isEditable()); // only its own entries
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), dialog.dxPickEdit1());

    // A key event with Key_unknown and Thai text is how typing a Thai letter reaches the combo
    // box. Of the three entries, only "สงสัย" begins with ส.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ส"));
    QApplication::sendEvent(dialog.dxPickEdit1(), &typed); // typing jumps to the entry that begins so
    EXPECT_EQ(dialog.dxPickEdit1()->currentText(), "สงสัย");
}

TEST(PickupDialog, ButtonsAndClosing)
{
    const Closing cases[] = {
        {"OK", press("Button1"), QDialog::Accepted},
        {"Enter in the list", key("dxPickEdit1", Qt::Key_Return), QDialog::Accepted},
        {"Cancel", press("Button2"), QDialog::Rejected},
        {"close box", closeBox, QDialog::Rejected},
        {"Escape", key("dxPickEdit1", Qt::Key_Escape), QDialog::Rejected},
    };
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.name);
        TPickupDialog dialog;
        // Each case chooses the second entry first. It must still be chosen after the dialog
        // closes, whether accepted or rejected.
        dialog.setEntries({"dr1| สมชาย", "dr2| สมหญิง"});
        dialog.dxPickEdit1()->setCurrentIndex(1);
        EXPECT_EQ(runModal(dialog, c.act), c.result);
        EXPECT_EQ(dialog.dxPickEdit1()->currentText(), "dr2| สมหญิง");
    }
}

TEST(PickupDialog, OKWithoutAChoiceGivesAnEmptyText)
{
    TPickupDialog dialog;
    dialog.setEntries({"a", "b"});
    // Return accepts even with index -1, so the caller reads an empty text.
    EXPECT_EQ(runModal(dialog, key("dxPickEdit1", Qt::Key_Return)), QDialog::Accepted);
    EXPECT_EQ(dialog.dxPickEdit1()->currentText(), "");
}

TEST(GetDateRangeInputForm, OpensOnOKWithoutACloseBox)
{
    TGetDateRangeInputForm dialog;
    EXPECT_EQ(dialog.objectName(), "GetDateRangeInputForm");
    EXPECT_EQ(dialog.windowTitle(), "Choose Date");
    EXPECT_FALSE(hasCloseBox(dialog));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_EQ(dialog.dxDateEdit1()->kind(), widgets::DateEdit::Kind::Date);
    EXPECT_EQ(dialog.dxDateEdit1()->text(), ""); // a caller that fills nothing shows empty boxes
    EXPECT_EQ(dialog.dxDateEdit2()->date(), std::nullopt);
    dialog.show();
    // The OK button takes focus on show, and Tab leads from it to the second button.
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QPushButton*>("SeSkinButton1"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("SeSkinButton1")->nextInFocusChain(),
              dialog.findChild<QPushButton*>("SeSkinButton2"));
}

TEST(GetDateRangeInputForm, ButtonsAndClosing)
{
    // Today is fixed at 31 March 2024, so addDays(-30) gives 1 March, shown day first as
    // "01/03/2024".
    base::ClockOverride clock(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    const Act typeRange = [](QDialog& d) {
        auto& form = static_cast<TGetDateRangeInputForm&>(d);
        // Typed dates are day first: "1/2/2024" is 1 February. 29 February is valid because 2024
        // is a leap year.
        type(form.dxDateEdit1(), "1/2/2024");
        type(form.dxDateEdit2(), "29/02/2024");
    };
    const Closing cases[] = {
        {"OK", [&](QDialog& d) { typeRange(d); press("SeSkinButton1")(d); }, QDialog::Accepted},
        {"Cancel", [&](QDialog& d) { typeRange(d); press("SeSkinButton2")(d); }, QDialog::Rejected},
        {"Escape", [&](QDialog& d) { typeRange(d); key("SeSkinButton1", Qt::Key_Escape)(d); }, QDialog::Rejected},
    };
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.name);
        TGetDateRangeInputForm dialog;
        dialog.dxDateEdit1()->setDate(base::today().addDays(-30));
        dialog.dxDateEdit2()->setDate(base::today());
        EXPECT_EQ(dialog.dxDateEdit1()->text(), "01/03/2024");
        // In every case, Cancel and Escape included, the typed dates stay in the editors; closing
        // does not bring back the earlier ones.
        EXPECT_EQ(runModal(dialog, c.act), c.result);
        EXPECT_EQ(dialog.dxDateEdit1()->date(), QDate(2024, 2, 1));
        EXPECT_EQ(dialog.dxDateEdit2()->date(), QDate(2024, 2, 29));
    }
}

TEST(GetDateTimeRangeInputForm, TimesStartAtMidnight)
{
    TGetDateTimeRangeInputForm dialog;
    EXPECT_EQ(dialog.objectName(), "GetDateTimeRangeInputForm");
    EXPECT_EQ(dialog.windowTitle(), "Choose datetime range");
    EXPECT_TRUE(hasCloseBox(dialog));
    for (widgets::TimeEdit* time : {dialog.cxTimeEdit1(), dialog.cxTimeEdit2()}) {
        EXPECT_EQ(time->text(), "00:00");
        EXPECT_EQ(time->time(), QTime(0, 0));
    }
}

TEST(GetDateTimeRangeInputForm, ButtonsAndClosing)
{
    const Act typeRange = [](QDialog& d) {
        auto& form = static_cast<TGetDateTimeRangeInputForm&>(d);
        type(form.cxDateEdit1(), "1/3/2024");
        type(form.cxTimeEdit1(), "8:30");
        type(form.cxDateEdit2(), "2/3/2024");
        // The second time uses a dot, "16.45", and still reads as 16:45.
        type(form.cxTimeEdit2(), "16.45");
    };
    const Closing cases[] = {
        {"OK", [&](QDialog& d) { typeRange(d); press("cxButton1")(d); }, QDialog::Accepted},
        {"Cancel", [&](QDialog& d) { typeRange(d); press("cxButton2")(d); }, QDialog::Rejected},
        {"close box", [&](QDialog& d) { typeRange(d); closeBox(d); }, QDialog::Rejected},
    };
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.name);
        TGetDateTimeRangeInputForm dialog;
        // The first date starts at 1 February, so reading 1 March afterwards shows that the typed
        // date replaced it.
        dialog.cxDateEdit1()->setDate(QDate(2024, 2, 1));
        dialog.cxDateEdit2()->setDate(QDate(2024, 3, 2));
        EXPECT_EQ(runModal(dialog, c.act), c.result);
        EXPECT_EQ(dialog.cxDateEdit1()->date(), QDate(2024, 3, 1));
        EXPECT_EQ(dialog.cxTimeEdit1()->time(), QTime(8, 30));
        EXPECT_EQ(dialog.cxDateEdit2()->date(), QDate(2024, 3, 2));
        EXPECT_EQ(dialog.cxTimeEdit2()->time(), QTime(16, 45));
    }
}

TEST(MultipleListQueryForm, SameTickedEntriesOnOKAndOnTheCloseBox)
{
    const Act tickSecondAndFourth = [](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("ListBox");
        // Row 3 is ticked before row 1 to show that tickedEntries follows list order, not the
        // order of ticking.
        for (int row : {3, 1}) {
            list->setCurrentRow(row);
            QTest::keyClick(list, Qt::Key_Space);
        }
    };
    const Closing cases[] = {
        {"OK", [&](QDialog& d) { tickSecondAndFourth(d); press("cxButton1")(d); }, QDialog::Accepted},
        {"close box", [&](QDialog& d) { tickSecondAndFourth(d); closeBox(d); }, QDialog::Rejected},
    };
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.name);
        TMultipleListQueryForm dialog;
        dialog.setEntries({"UC", "ข้าราชการ", "ประกันสังคม", "ชำระเงินเอง"});
        EXPECT_TRUE(dialog.tickedEntries().isEmpty());
        EXPECT_EQ(runModal(dialog, c.act), c.result); // the caller does not look at it
        EXPECT_EQ(dialog.tickedEntries(), (QStringList{"ข้าราชการ", "ชำระเงินเอง"})); // in list order
        // Both ways of closing leave the window hidden.
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(MultipleListQueryForm, ASizeableWindowWhoseListGrows)
{
    TMultipleListQueryForm dialog;
    EXPECT_EQ(dialog.objectName(), "MultipleListQueryForm");
    EXPECT_EQ(dialog.windowTitle(), "Multiple list");
    // Passes if the close-box hint is set, or if CustomizeWindowHint is absent so the title-bar
    // buttons are not cut down.
    EXPECT_TRUE(hasCloseBox(dialog) || !dialog.windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1); // no Cancel
    dialog.show();
    const QSize before = dialog.ListBox()->size();
    dialog.resize(dialog.width() + 200, dialog.height() + 150);
    // The list takes all of the resize: a window 200 wider and 150 taller gives a list exactly 200
    // and 150 larger.
    EXPECT_EQ(dialog.ListBox()->size(), before + QSize(200, 150));
}
