// The report functions that ask the user, answered through the scripted prompts as a person would: the pick
// list, the input box, the two range dialogs, the multiple choice and the patient search.
#include "ReportFunctions.h"

#include "base/Clock.h"
#include "mysql/Error.h"
#include "reports/GetDateRangeInputU.h"
#include "reports/GetDateTimeRangeInputU.h"
#include "reports/MultipleListQueryU.h"
#include "reports/PickupDialogU.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DateEdit.h"
#include "widgets/TimeEdit.h"

#include <QDialog>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <functional>

using testsupport::callFunction;

namespace {

// Records the caption of input boxes too, which the scripted prompts leave out.
class Prompts : public prompts::ScriptedPrompts {
public:
    // Records the caption and the initial text of each input box, then defers to the base class.
    // The queued scripted answer therefore still decides what the box returns.
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override
    {
        titles << title;
        initials << initial;
        return ScriptedPrompts::inputText(title, prompt, initial);
    }
    // Parallel lists with one entry per input box shown, in call order. Nothing clears them, so a
    // test reads them after all its calls.
    QStringList titles, initials;
};

// Casts the dialog handed to a scripted modal handler to the form the test expects. A wrong window
// throws with its object name, so the test fails with that name instead of dereferencing a null
// form inside the handler.
template <typename Form>
Form& as(QDialog& d)
{
    auto* form = dynamic_cast<Form*>(&d);
    if (!form)
        throw std::logic_error("unexpected window " + d.objectName().toStdString());
    return *form;
}

// Finds the button among the dialog's descendants by object name and clicks it, throwing if none
// has that name. Each handler then returns d.result(), so the prompt reports whatever result the
// click left on the dialog.
void press(QDialog& d, const char* button)
{
    auto* b = d.findChild<QPushButton*>(button);
    if (!b)
        throw std::logic_error(std::string("no button ") + button);
    b->click();
}

// Both date arguments start with this value, so a test can tell a date the function wrote back
// from one it left alone.
const QDateTime kBefore(QDate(2000, 1, 1), QTime(12, 0));   // what the script's variables held

} // namespace

// Each test gets the database from DataModuleTest. rf_list is created once per suite and holds two
// Thai names, then rows with a single quote, double quotes and a backslash for the quoting cases.
class ReportFunctionDialogs : public testsupport::DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // In SQL the third literal reads 'O\'Brien "Jr"' and the fourth reads 'a\\b'. After the
        // server unescapes them the stored values are O'Brien "Jr" and a\b, which is what
        // GetMultipleList offers.
        db().exec(QStringLiteral("create table rf_list (id int primary key, name varchar(40));"
                                 "insert into rf_list values (1, 'อายุรกรรม'), (2, 'ศัลยกรรม'),"
                                 " (3, 'O\\'Brien \"Jr\"'), (4, 'a\\\\b')"));
    }

    // 5 March 2024
    base::ClockOverride clock{QDateTime(QDate(2024, 3, 5), QTime(15, 45))};
    // prompts is declared before scope because members are constructed in declaration order and
    // destroyed in reverse. The scope therefore never outlives the prompts it holds.
    Prompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(ReportFunctionDialogs, GetPickupList)
{
    QStringList offered;
    // The handler records every entry the pick list offers, selects the second one and presses
    // Button1. The function returns the selected text.
    prompts.onModal([&](QDialog& d) {
        auto& pick = as<TPickupDialog>(d);
        for (int i = 0; i < pick.dxPickEdit1()->count(); ++i)
            offered << pick.dxPickEdit1()->itemText(i);
        pick.dxPickEdit1()->setCurrentIndex(1);
        press(d, "Button1");
        return d.result();
    });
    // Only ids 1 and 2 match, so exactly the two Thai names are offered, in id order.
    EXPECT_EQ(callFunction("GetPickupList", {"select name from rf_list where id<3 order by id"}), "ศัลยกรรม");
    EXPECT_EQ(offered, (QStringList{"อายุรกรรม", "ศัลยกรรม"}));

    // Pressing Button2 gives an empty string even though an entry is selected.
    prompts.onModal([](QDialog& d) {
        as<TPickupDialog>(d).dxPickEdit1()->setCurrentIndex(0);
        press(d, "Button2");
        return d.result();
    });
    EXPECT_EQ(callFunction("GetPickupList", {"select name from rf_list order by id"}), "");

    // a failed query reaches the script before any window opens
    EXPECT_THROW(callFunction("GetPickupList", {"select nothing from nowhere"}), mysql::Error);
    // Both handlers were used and only two pick lists were shown. The failing query consumed no
    // handler because it threw before any window opened.
    EXPECT_TRUE(prompts.exhausted());
    EXPECT_EQ(prompts.shown(), (QStringList{"modal:PickupDialog", "modal:PickupDialog"}));
}

TEST_F(ReportFunctionDialogs, InputQuery)
{
    // Three answers are used in order: a text, a cancel (nullopt) and OK on an empty box. The last
    // two both give "".
    prompts.answerInput(QStringLiteral("ข้อความ")).answerInput(std::nullopt).answerInput(QString());
    EXPECT_EQ(callFunction("InputQuery", {"หัวเรื่อง", "ป้อนค่า"}), "ข้อความ");
    EXPECT_EQ(callFunction("InputQuery", {"t", "l"}), "");      // cancelled
    EXPECT_EQ(callFunction("InputQuery", {"t", "l"}), "");      // OK on an empty box
    EXPECT_EQ(prompts.titles, (QStringList{"หัวเรื่อง", "t", "t"}));
    EXPECT_EQ(prompts.questions(), (QStringList{"ป้อนค่า", "l", "l"}));
    // Every box opened empty, whatever was typed or answered before.
    EXPECT_EQ(prompts.initials, (QStringList{"", "", ""}));
}

TEST_F(ReportFunctionDialogs, GetDateRangeDialog)
{
    // act is what the user does on the form, result is the expected return value, and date1 and
    // date2 are what the two by-reference arguments must hold afterwards.
    struct Case {
        const char* name;
        std::function<void(TGetDateRangeInputForm&)> act;
        QVariant result;
        QVariant date1, date2;
    };
    // Dates written back are midnight date-times, so chosen days compare against these values.
    const QDateTime first(QDate(2024, 1, 1), QTime(0, 0)), last(QDate(2024, 1, 31), QTime(0, 0));
    const Case cases[] = {
        {"OK on the dates offered",
         [](TGetDateRangeInputForm& f) { press(f, "SeSkinButton1"); }, true,
         QDateTime(QDate(2024, 2, 4), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"OK on dates chosen",
         [](TGetDateRangeInputForm& f) {
             f.dxDateEdit1()->setDate(QDate(2024, 1, 1));
             f.dxDateEdit2()->setDate(QDate(2024, 1, 31));
             press(f, "SeSkinButton1");
         },
         true, first, last},
        {"OK with the second box emptied: that date stays",
         [](TGetDateRangeInputForm& f) {
             f.dxDateEdit1()->setDate(QDate(2024, 1, 1));
             // Emptying the second box leaves that variable at kBefore, while the first variable
             // still gets 1 January.
             f.dxDateEdit2()->setDate(std::nullopt);
             press(f, "SeSkinButton1");
         },
         true, first, kBefore},
        {"cancelled", [](TGetDateRangeInputForm& f) {
             // The first date is changed and then cancelled. The result is false and neither
             // variable changes.
             f.dxDateEdit1()->setDate(QDate(2024, 1, 1));
             press(f, "SeSkinButton2");
         },
         false, kBefore, kBefore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These capture what the form showed before act changes anything.
        std::optional<QDate> offered1, offered2;
        prompts.onModal([&](QDialog& d) {
            auto& form = as<TGetDateRangeInputForm>(d);
            offered1 = form.dxDateEdit1()->date();
            offered2 = form.dxDateEdit2()->date();
            c.act(form);
            return d.result();
        });
        // dates is an lvalue, so the reference overload of callFunction runs and the written-back
        // values are visible here.
        QVariantList dates{kBefore, kBefore};
        EXPECT_EQ(callFunction("GetDateRangeDialog", dates), c.result);
        // every call offers today less 30 days and today, whatever was chosen before
        EXPECT_EQ(offered1, QDate(2024, 2, 4));
        EXPECT_EQ(offered2, QDate(2024, 3, 5));
        EXPECT_EQ(dates[0], c.date1);
        EXPECT_EQ(dates[1], c.date2);
    }
}

TEST_F(ReportFunctionDialogs, GetDateTimeRangeDialog)
{
    std::optional<QDate> offered1, offered2;
    std::optional<QTime> time1, time2;
    // Both times start at midnight. The handler sets 08:30 as the start time, 6 March as the end
    // date and 16:15 as the end time.
    prompts.onModal([&](QDialog& d) {
        auto& form = as<TGetDateTimeRangeInputForm>(d);
        offered1 = form.cxDateEdit1()->date();
        offered2 = form.cxDateEdit2()->date();
        time1 = form.cxTimeEdit1()->time();
        time2 = form.cxTimeEdit2()->time();
        form.cxTimeEdit1()->setTime(QTime(8, 30));
        form.cxDateEdit2()->setDate(QDate(2024, 3, 6));
        form.cxTimeEdit2()->setTime(QTime(16, 15));
        press(d, "cxButton1");
        return d.result();
    });
    QVariantList dates{kBefore, kBefore};
    EXPECT_EQ(callFunction("GetDateTimeRangeDialog", dates), true);
    EXPECT_EQ(offered1, QDate(2024, 2, 4));
    EXPECT_EQ(offered2, QDate(2024, 3, 5));
    EXPECT_EQ(time1, QTime(0, 0));
    EXPECT_EQ(time2, QTime(0, 0));
    // Each written-back value combines its date box with its time box: the offered 4 February with
    // the chosen 08:30.
    EXPECT_EQ(dates[0], QDateTime(QDate(2024, 2, 4), QTime(8, 30)));
    EXPECT_EQ(dates[1], QDateTime(QDate(2024, 3, 6), QTime(16, 15)));

    // cancelled, by the button or by the close box: False, and the variables keep their dates
    for (const char* how : {"cxButton2", "close box"}) {
        SCOPED_TRACE(how);
        // how is captured by value because the stored handler runs later, during the call. It is
        // compared as text, not as a pointer.
        prompts.onModal([how](QDialog& d) {
            as<TGetDateTimeRangeInputForm>(d).cxDateEdit1()->setDate(QDate(2024, 1, 1));
            if (std::string(how) == "close box")
                d.close();
            else
                press(d, how);
            return d.result();
        });
        // The first date is changed and then the dialog is dismissed. Neither way of cancelling
        // may reach the variables.
        QVariantList kept{kBefore, kBefore};
        EXPECT_EQ(callFunction("GetDateTimeRangeDialog", kept), false);
        EXPECT_EQ(kept, (QVariantList{kBefore, kBefore}));
    }
}

TEST_F(ReportFunctionDialogs, GetMultipleList)
{
    // ticks are the list rows checked, in the order given. closeBox dismisses the window with its
    // close box instead of pressing OK.
    struct Case {
        const char* name;
        QList<int> ticks;
        bool closeBox;
        const char* result;
    };
    // The close box returns the same as OK. Entries come in list order, not ticking order, and an
    // empty selection gives "".
    const Case cases[] = {
        {"two ticked, OK", {0, 1}, false, "\"อายุรกรรม\",\"ศัลยกรรม\""},
        {"two ticked, close box", {0, 1}, true, "\"อายุรกรรม\",\"ศัลยกรรม\""},
        {"list order, not ticking order", {1, 0}, false, "\"อายุรกรรม\",\"ศัลยกรรม\""},
        {"one ticked", {1}, false, "\"ศัลยกรรม\""},
        {"none ticked, OK", {}, false, ""},
        {"none ticked, close box", {}, true, ""},
        // quotes and backslashes are escaped in the quote convention, so the entry arrives whole in an in-list
        {"quotes and a backslash", {2, 3}, false, "\"O\\'Brien \\^^Jr\\^^\",\"a\\\\b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList offered;
        prompts.onModal([&](QDialog& d) {
            QListWidget* list = as<TMultipleListQueryForm>(d).ListBox();
            for (int i = 0; i < list->count(); ++i) {
                offered << list->item(i)->text();
                // Every call starts with nothing ticked, so ticks never carry over from an earlier
                // call.
                EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
            }
            for (int i : c.ticks)
                list->item(i)->setCheckState(Qt::Checked);
            if (c.closeBox)
                d.close();
            else
                press(d, "cxButton1");
            return d.result();
        });
        EXPECT_EQ(callFunction("GetMultipleList", {"select name from rf_list order by id"}), QString::fromUtf8(c.result));
        EXPECT_EQ(offered, (QStringList{"อายุรกรรม", "ศัลยกรรม", "O'Brien \"Jr\"", "a\\b"}));
    }

    // the escaped in-list finds exactly the ticked rows once the quote convention has turned it into SQL
    prompts.onModal([](QDialog& d) {
        QListWidget* list = as<TMultipleListQueryForm>(d).ListBox();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
        press(d, "cxButton1");
        return d.result();
    });
    // With all four rows ticked, the returned in-list is put into a query. A count of 4 shows that
    // each escaped entry, including the quote and backslash rows, matched its stored name.
    const QString inList = callFunction("GetMultipleList", {"select name from rf_list order by id"}).toString();
    EXPECT_EQ(callFunction("GetSQLIntegerData", {"select count(*) from rf_list where name in (" + inList + ")"}),
              qint64(4));

    // As with the pick list, a failing query throws before any window opens and consumes no
    // handler.
    EXPECT_THROW(callFunction("GetMultipleList", {"select nothing from nowhere"}), mysql::Error);
    EXPECT_TRUE(prompts.exhausted());
}

TEST_F(ReportFunctionDialogs, SearchOPDPatientGivesTheSearchWindowsAnswer)
{
    // the search window closed without a choice gives an empty HN
    prompts.onModal([](QDialog&) { return int(QDialog::Rejected); });
    // The search window is recorded under its object name, and a rejected search gives an empty
    // HN.
    EXPECT_EQ(callFunction("SearchOPDPatient"), "");
    EXPECT_EQ(prompts.shown(), QStringList{"modal:PatientSearchForm"});
}
