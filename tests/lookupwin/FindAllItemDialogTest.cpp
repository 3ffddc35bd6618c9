// The item find dialog against the sandbox server: when a tick searches, what Enter and a double click take,
// the showing over the caller's box, the kept instance across showings and modes, the typed-character filter,
// failures, and the colours of mode 4.
#include "lookup/FindAllItemDialogU.h"

#include "data/WXDMuGlobals.h"
#include "lookup/FindAllItemModes.h"
#include "support/DataModuleTest.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DataModuleTest;

namespace {

// Fixture for the find dialog: mode 73 lists history phrases of section HPI, four of which are
// seeded next to one PMH phrase that must stay out; the three drugs share a name and differ in
// strength and stored colour.
class FindItemDialog : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().exec(QStringLiteral(
            "insert into history_list (history_list_id, history_list_name, history_section) values"
            " (1, 'ไข้สูง', 'HPI'), (2, 'ไข้ 2 วัน', 'HPI'), (3, 'มีไข้ ไอ', 'HPI'), (4, 'ปวดหัว  ', 'HPI'),"
            " (5, 'ไข้เลือดออก', 'PMH');"
            "insert into opduser (loginname, name, doctorcode, drug_access_level) values ('doc', 'หมอ', 'D01', 2);"
            "insert into s_drugitems (icode, name, strength, units, access_level, displaycolor, istatus) values"
            " ('1000001', 'PARACETAMOL', '500 mg', 'TAB', 1, 255, 'Y'),"
            " ('1000002', 'PARACETAMOL', '325 mg', 'TAB', 1, 16711680, 'Y'),"
            " ('1000003', 'PARACETAMOL', '650 mg', 'TAB', 1, 0, 'Y')"));
    }
    // Each test starts from a shown window holding a 250-pixel box, a dialog set to cover that
    // box, mode 73, and the login and access level globals set before any statement is built.
    void SetUp() override
    {
        CurrentLoginName = QStringLiteral("doc");
        DrugAccessLevel = 2;
        // Every statement sent to the server bumps `statements`, which is how the tests tell
        // whether a tick queried or kept the old rows.
        module().setMonitor([this](const QString&, const QString&) { ++statements; });
        window.setGeometry(200, 150, 400, 300);
        box = new QLineEdit(QStringLiteral("before"), &window);
        box->setGeometry(20, 30, 250, 22);
        window.show();
        dialog.aParent = box;
        dialog.FMode = 73;
    }
    void TearDown() override
    {
        // The monitor captures `this`, so it is removed before the fixture goes away.
        module().setMonitor({});
        ResetProgramValues();
    }

    // Types `text` as a caller would leave it in the edit line and lets the timer fire once.
    void search(const QString& text)
    {
        // setText arms the search timer; calling the tick handler directly stands in for waiting
        // the 200 ms.
        dialog.SearChEdit()->setText(text);
        dialog.SearchTimerTimer();
    }
    QStringList rows()
    {
        QStringList out;
        const widgets::DataSetModel& model = *dialog.DBGrid1()->model();
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.cellText(r, 0);
        return out;
    }
    // The text of the query's current row; QStringList::value gives an empty text when no row is
    // current.
    QString current() { return rows().value(dialog.SearchQuery.currentRow()); }

    // Shows the dialog as its caller does, with the person's part in `act`.
    int show(const std::function<void(TFindAllItemDialog&)>& act)
    {
        // Shows the dialog, lets `act` play the person on it, and hands the dialog's result back
        // as execModal's result.
        scripted.onModal([act](QDialog& d) {
            d.show();
            act(static_cast<TFindAllItemDialog&>(d));
            return d.result();
        });
        return prompts::userPrompts().execModal(dialog);
    }

    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};
    int statements = 0;
    QWidget window;
    QLineEdit* box = nullptr;
    // Declared last so it is destroyed first, while `box`, its aParent, and `window` still exist.
    TFindAllItemDialog dialog;
};

} // namespace

TEST_F(FindItemDialog, SearchesOnlyWhenTheTrimmedTextChanged)
{
    EXPECT_EQ(FindAllItemDialog, &dialog);
    EXPECT_FALSE(dialog.SearchTimer()->isActive());
    dialog.SearChEdit()->setText(QStringLiteral("ไข้"));
    EXPECT_TRUE(dialog.SearchTimer()->isActive());
    // Typing only arms a 200 ms timer; nothing is queried until it fires.
    EXPECT_EQ(dialog.SearchTimer()->interval(), 200);

    dialog.SearchTimerTimer();
    EXPECT_EQ(statements, 1);
    // SqlText keeps the statement last sent, and it is exactly the mode's statement for the text
    // with a default context.
    EXPECT_EQ(dialog.SqlText, *FindItemStatement(73, QStringLiteral("ไข้"), {}));
    // ascending by name whatever the server's order, the row at or after the text current
    EXPECT_EQ(rows(), (QStringList{"มีไข้ ไอ", "ไข้ 2 วัน", "ไข้สูง"}));
    // The first row sorts before the typed text, so the second, the first at or after it, is
    // current.
    EXPECT_EQ(current(), QStringLiteral("ไข้ 2 วัน"));
    // After a search ftimeout is set, the timer stays running for the next change, and the grid's
    // updates are enabled again.
    EXPECT_TRUE(dialog.ftimeout);
    EXPECT_TRUE(dialog.SearchTimer()->isActive());
    EXPECT_TRUE(dialog.DBGrid1()->updatesEnabled());

    dialog.SearchTimerTimer();                          // nothing typed since
    // Its trimmed text equals the one searched, so neither tick queries.
    search(QStringLiteral("ไข้ "));                      // a trailing blank
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(rows().size(), 3);

    search(QStringLiteral("ไข้ส"));
    EXPECT_EQ(statements, 2);
    EXPECT_EQ(rows(), QStringList{"ไข้สูง"});

    // Emptying closes the query and clears the grid without sending anything.
    search(QString());                                  // emptied: the grid empties without a query
    EXPECT_EQ(statements, 2);
    EXPECT_FALSE(dialog.SearchQuery.active());
    EXPECT_EQ(rows(), QStringList());

    // the text searched last, typed again, fills the grid again
    search(QStringLiteral("ไข้ส"));
    EXPECT_EQ(statements, 3);
    EXPECT_EQ(rows(), QStringList{"ไข้สูง"});
}

// Enter comes before the timer searched the new text: in this phrase mode the typed text, trimmed,
// becomes FResultTExt and the dialog accepts, while the covered box keeps its text.
TEST_F(FindItemDialog, EnterBeforeTheTypedTextWasSearchedKeepsThePhrase)
{
    const int result = show([this](TFindAllItemDialog& d) {
        search(QStringLiteral("ไข้"));
        search(QString());
        d.SearChEdit()->setText(QStringLiteral("ไข้สูงมาก "));  // Enter comes before the next tick
        // Enter acts on release, not on press.
        QTest::keyRelease(d.SearChEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.FResultTExt, QStringLiteral("ไข้สูงมาก"));
    EXPECT_EQ(box->text(), QStringLiteral("before"));
}

TEST_F(FindItemDialog, EnterTakesTheTrimmedNameAndADoubleClickTheNameAsItStands)
{
    enum class Act { Enter, DoubleClick, GridEnter };
    // Enter from the edit line takes the row's name trimmed; a double click or Enter on the grid
    // takes it with its trailing blanks. With no matching row, mode 73 takes the typed text
    // trimmed and empties the box while mode 5 takes nothing; with no search at all, or a double
    // click on an empty grid, the box keeps its text.
    struct Case {
        const char* name;
        int mode;
        const char* typed;     // nullptr: nothing searched before the act
        Act act;
        int result;
        const char* box;       // the covered box afterwards
        const char* chosen;    // FResultTExt
    } const cases[] = {
        {"Enter on a row", 73, "ปวด", Act::Enter, QDialog::Accepted, "ปวดหัว", "ปวดหัว"},
        {"double click on a row", 73, "ปวด", Act::DoubleClick, QDialog::Accepted, "ปวดหัว  ", "ปวดหัว  "},
        {"Enter on the grid", 73, "ปวด", Act::GridEnter, QDialog::Accepted, "ปวดหัว  ", "ปวดหัว  "},
        {"Enter, no match: a phrase mode takes the typed text", 73, " เจ็บคอ ", Act::Enter, QDialog::Accepted, "",
         "เจ็บคอ"},
        {"Enter, no match: other modes take nothing", 5, "เจ็บคอ", Act::Enter, QDialog::Accepted, "", ""},
        {"Enter before any search", 73, nullptr, Act::Enter, QDialog::Accepted, "before", ""},
        {"double click without rows does nothing", 73, "เจ็บคอ", Act::DoubleClick, QDialog::Rejected, "before", "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per case, so no kept rows or last text pass between cases.
        TFindAllItemDialog d;
        d.aParent = box;
        d.FMode = c.mode;
        // A preset value shows whether the act wrote FResultTExt at all: only the double click on
        // an empty grid leaves it.
        d.FResultTExt = QStringLiteral("left");
        box->setText(QStringLiteral("before"));
        scripted.onModal([&](QDialog&) {
            d.show();
            if (c.typed) {
                d.SearChEdit()->setText(QString::fromUtf8(c.typed));
                d.SearchTimerTimer();
            }
            switch (c.act) {
            case Act::Enter: QTest::keyRelease(d.SearChEdit(), Qt::Key_Return); break;
            case Act::DoubleClick: d.DBGrid1DblClick(); break;
            case Act::GridEnter: QTest::keyPress(d.DBGrid1()->view(), Qt::Key_Return); break;
            }
            // A dialog the act left open is rejected here so execModal returns.
            if (d.isVisible())
                d.reject();
            return d.result();
        });
        EXPECT_EQ(prompts::userPrompts().execModal(d), c.result);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.box));
        EXPECT_EQ(d.FResultTExt, QString::fromUtf8(c.chosen));
    }
}

// The dialog is placed by FindItemPosition from the box's global origin and height, a width of 251
// and the screen size, whatever its final width. Its own width is the box's plus one (250 gives
// 251) unless the mode widens it to 400 or fforce_width sets it; only mode 4 shows the options
// panel.
TEST_F(FindItemDialog, ShowingCoversTheBoxWithTheCallersSettings)
{
    struct Case {
        const char* name;
        int mode;
        int forcedWidth;
        const char* start;
        int width;
        bool options;
        bool armed;
    } const cases[] = {
        {"history phrases", 73, 0, "ไข้", 251, false, true},
        {"drugs: wider, with the drugs-only option", 4, 0, "", 400, true, false},
        {"usage codes: wider; a blank start is a change all the same", 15, 0, "  ", 400, false, true},
        {"a forced width", 73, 500, "a", 500, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFindAllItemDialog d;
        d.aParent = box;
        d.FMode = c.mode;
        d.fforce_width = c.forcedWidth;
        // fstext goes into the edit with the cursor at its end, and any nonempty start, even
        // blanks, arms the timer; the empty start of the drug case leaves it idle.
        d.fstext = QString::fromUtf8(c.start);
        d.show();
        const QPoint origin = box->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(d.pos(), FindItemPosition(origin, box->height(), QSize(251, d.height()),
                                            box->screen()->geometry().size()));
        EXPECT_EQ(d.width(), c.width);
        EXPECT_EQ(d.OptionPanel()->isVisible(), c.options);
        EXPECT_EQ(d.SearChEdit()->text(), QString::fromUtf8(c.start));
        EXPECT_EQ(d.SearChEdit()->cursorPosition(), d.SearChEdit()->text().size());
        EXPECT_EQ(d.SearchTimer()->isActive(), c.armed);
        d.hide();
        EXPECT_FALSE(d.SearchTimer()->isActive()); // a hidden dialog does not tick on
    }

    // without a box of its own the dialog covers the program's default box
    QLineEdit fallback(&window);
    fallback.setGeometry(5, 200, 120, 20);
    // With aParent unset, showing takes the program's default box: 120 wide gives 121.
    SetFindItemDefaultEdit(&fallback);
    TFindAllItemDialog d;
    d.show();
    EXPECT_EQ(d.aParent, &fallback);
    EXPECT_EQ(d.width(), 121);
    // The default box is a program-wide setting, so it is cleared before `fallback` goes out of
    // scope.
    SetFindItemDefaultEdit(nullptr);
}

TEST_F(FindItemDialog, TheKeptDialogSearchesAgainOnlyForAnotherTextOrMode)
{
    // The fixture's dialog is kept across showings; fstext seeds the first showing's text.
    dialog.fstext = QStringLiteral("ไข้");
    show([](TFindAllItemDialog& d) {
        d.SearchTimerTimer();
        d.reject();
    });
    EXPECT_EQ(statements, 1);

    // the same mode and text: the rows found last time stand
    show([](TFindAllItemDialog& d) {
        d.SearchTimerTimer();
        d.reject();
    });
    // The same mode and text on the second showing send nothing, and the three rows of the first
    // stay in the grid.
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(rows().size(), 3);

    // another mode with the same text searches its own table
    dialog.FMode = 74;
    show([](TFindAllItemDialog& d) {
        d.SearchTimerTimer();
        d.reject();
    });
    EXPECT_EQ(statements, 2);
    EXPECT_EQ(rows(), QStringList{"ไข้เลือดออก"});
}

TEST_F(FindItemDialog, TheDosageFormFilterStaysOneFilterAcrossShowings)
{
    // Two showings must not add the dosage form filter twice: FPresetDosageForm is unchanged and
    // the statement holds one dosage form condition, which runs without error.
    dialog.FMode = 15;
    dialog.FPresetDosageForm = QStringLiteral("TAB");
    for (int showing = 0; showing < 2; ++showing) {
        dialog.show();
        dialog.hide();
    }
    EXPECT_EQ(dialog.FPresetDosageForm, QStringLiteral("TAB"));
    search(QStringLiteral("od"));
    EXPECT_EQ(dialog.SqlText.count(QStringLiteral("dosageform like")), 1);
    EXPECT_TRUE(scripted.errors().isEmpty());
}

TEST_F(FindItemDialog, TypingAddsToTheTextAndTurnsQuotesIntoBlanks)
{
    QLineEdit* edit = dialog.SearChEdit();
    // Double quote, single quote and backslash each become a blank as typed.
    QTest::keyClicks(edit, QStringLiteral("a\"b'c\\d"));
    EXPECT_EQ(edit->text(), QStringLiteral("a b c d"));
    edit->setText(QStringLiteral("abc"));
    // With the first two characters selected, a typed character is added at the end rather than
    // replacing them.
    edit->setSelection(0, 2);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcx"));
}

TEST_F(FindItemDialog, KeysOfTheEditLine)
{
    show([this](TFindAllItemDialog& d) {
        search(QStringLiteral("ไข้"));
        // After the search the second of three rows is current; Down moves to the third and two
        // Ups to the first, and the moves leave the edit text untouched.
        QTest::keyPress(d.SearChEdit(), Qt::Key_Down);
        EXPECT_EQ(current(), QStringLiteral("ไข้สูง"));
        QTest::keyPress(d.SearChEdit(), Qt::Key_Up);
        QTest::keyPress(d.SearChEdit(), Qt::Key_Up);
        EXPECT_EQ(current(), QStringLiteral("มีไข้ ไอ"));
        EXPECT_EQ(d.SearChEdit()->text(), QStringLiteral("ไข้"));
        QTest::keyPress(d.SearChEdit(), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()); // Enter acts when released
        // Escape hides the dialog, and the showing ends Rejected.
        QTest::keyPress(d.SearChEdit(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // "xxx" anywhere in the text closes the dialog at the next tick
    EXPECT_EQ(show([this](TFindAllItemDialog& d) {
                  search(QStringLiteral("abxxx"));
                  EXPECT_FALSE(d.isVisible());
              }),
              QDialog::Rejected);
}

// Mode 0 has no statement: the tick sends nothing, SqlText keeps the last statement, and the grid
// empties.
TEST_F(FindItemDialog, AModeWithoutAStatementFindsNothing)
{
    search(QStringLiteral("ไข้"));
    const QString last = dialog.SqlText;
    dialog.FMode = 0;
    search(QStringLiteral("ไอ"));
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(dialog.SqlText, last);
    EXPECT_EQ(rows(), QStringList());
}

TEST_F(FindItemDialog, AFailingStatementIsShownAndTheNextChangeSearchesAgain)
{
    // Mode 888 runs the caller's FSearchSQL with %1 replaced by the text. After a failing
    // statement the error is shown once, the query is closed, the timer stops and the grid is live
    // again; changing the text re-arms the timer.
    dialog.FMode = 888;
    dialog.FSearchSQL = QStringLiteral("select name from no_such_table where name like \"%%1%\"");
    dialog.SearChEdit()->setText(QStringLiteral("a"));
    EXPECT_FALSE(prompts::Guarded([this] { dialog.SearchTimerTimer(); }));
    ASSERT_EQ(scripted.errors().size(), 1);
    EXPECT_TRUE(scripted.errors()[0].contains(QStringLiteral("no_such_table")));
    EXPECT_FALSE(dialog.SearchQuery.active());
    EXPECT_FALSE(dialog.SearchTimer()->isActive());
    EXPECT_TRUE(dialog.DBGrid1()->updatesEnabled());

    dialog.FSearchSQL = QStringLiteral("select history_list_name as name from history_list where history_list_name "
                                       "like \"%%1%\"");
    dialog.SearChEdit()->setText(QStringLiteral("ไข้"));
    EXPECT_TRUE(dialog.SearchTimer()->isActive());
    dialog.SearchTimerTimer();
    // Without a section condition the corrected statement finds four names containing the text:
    // three HPI phrases and the PMH one.
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(FindItemDialog, DrugsShowTheirStoredColour)
{
    // In mode 4 a row's text takes the colour in displaycolor, read with red in the low byte: 255
    // (the 500 mg row) gives red and 16711680 (the 325 mg row) gives blue, while 0 gives no
    // colour.
    dialog.FMode = 4;
    search(QStringLiteral("para"));
    ASSERT_EQ(rows(), (QStringList{"PARACETAMOL 325 mg TAB", "PARACETAMOL 500 mg TAB", "PARACETAMOL 650 mg TAB"}));
    const widgets::DataSetModel& model = *dialog.DBGrid1()->model();
    dialog.SearchQuery.setCurrentRow(2);
    EXPECT_EQ(model.index(0, 0).data(Qt::ForegroundRole), QVariant(QColor(0, 0, 255)));
    EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole), QVariant(QColor(255, 0, 0)));
    EXPECT_FALSE(model.index(2, 0).data(Qt::ForegroundRole).isValid()); // no colour stored
    // The current row is drawn white over its stored colour; with row 2 current, that colourless
    // row still has none.
    dialog.SearchQuery.setCurrentRow(1);
    EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole), QVariant(QColor(Qt::white)));

    dialog.FMode = 73; // other modes draw every row alike
    EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
}

TEST(FindItemPlace, SlidesInWithGrowingStepsRoundedHalfToEven)
{
    // For (100, 0) the gaps grow 2, 2, 2, 3, 4 and so on; each list shown ends at the first
    // argument, and -10 with 5 gives that value alone.
    EXPECT_EQ(SlideInSteps(100, 0), (QVector<int>{1, 3, 5, 7, 10, 14, 18, 22, 27, 33, 39, 45, 52, 60, 68, 76, 85, 95,
                                                  100}));
    EXPECT_EQ(SlideInSteps(0, 5), (QVector<int>{-4, -2, 0}));
    EXPECT_EQ(SlideInSteps(-10, 5), QVector<int>{-10});
}
