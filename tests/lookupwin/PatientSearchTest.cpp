// The patient search window against the sandbox server: what each kind of typed text finds, the limit, the
// keys of the name box, the birth-date and card line, the idle close, and the two ways callers take the HN
// (ShowPatientSearch into their edit box, SearchPatientModal as a result).
#include "lookup/PatientSearchU.h"

#include "base/Clock.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuUtils.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DataModuleTest;

namespace {

// The rows are inserted once per suite and shared by every test. Each card number is stored in one
// layout: '1-4001-00012-34-0', '34-0010-005432-1' (the raw text 3400100054321 in 2-4-6-1 groups),
// and '3100000000001' as typed.
class PatientSearch : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().exec(QStringLiteral(
            "insert into patient (hn, pname, fname, lname, birthday, fathername, mathername) values"
            " ('0000123', 'นาย', 'สมชาย', 'ใจดี', '1968-04-17', 'บุญมา', 'มาลัย'),"
            " ('6900123', 'นาง', 'สมหญิง', 'ใจดี', NULL, NULL, NULL),"
            " ('5000123', 'นาย', 'สมศักดิ์', 'รักดี', '1990-01-02', NULL, NULL),"
            " ('4900123', 'นาย', 'สมปอง', 'ใจดี', NULL, NULL, NULL),"
            " ('1234567', 'Ms.', 'Ann', 'O''Neil', '2001-12-31', NULL, NULL),"
            " ('6800045', 'นาง', 'มาลี', 'ใจงาม', '1975-06-30', NULL, NULL);"
            "insert into ptcardno (hn, cardtype, cardno) values ('0000123', '01', '1-4001-00012-34-0'),"
            " ('6800045', '02', '34-0010-005432-1'), ('1234567', '01', '3100000000001')"));
    }
    // HNLength is a program-wide value. ResetProgramValues puts it and the other globals back
    // after each test.
    void SetUp() override { HNLength = 7; }
    void TearDown() override { ResetProgramValues(); }

    // The HNs are sorted so the comparison does not depend on the statement's name order. An
    // inactive query, left by a failed search, yields an empty list instead of reading stale rows.
    static QStringList found(TPatientSearchForm& form)
    {
        QStringList hns;
        dataset::ClientDataSet& rows = form.SimpleSearchQuery;
        if (!rows.active())
            return hns;
        for (int r = 0; r < rows.rowCount(); ++r)
            hns << rows.rowText(r, rows.fieldIndex(u"hn"));
        hns.sort();
        return hns;
    }

    // Shows `form` as its callers do; the person's part is `act`, done on the shown window.
    void onShow(const std::function<void(TPatientSearchForm&)>& act)
    {
        // The scripted prompts call this instead of running a modal loop. The window is shown
        // first so visibility and key handling behave as on screen, and the dialog's result after
        // `act` becomes the modal result.
        scripted.onModal([act](QDialog& d) {
            d.show();
            act(static_cast<TPatientSearchForm&>(d));
            return d.result();
        });
    }

    // The fixed clock sets the year the HN list counts back from. In 2026 (Buddhist year 2569) the
    // 20 years run from 69 down to 50. So "123" finds 5000123 but not 4900123, and a birthday in
    // 1968 shows as 2511.
    base::ClockOverride clock{QDateTime(QDate(2026, 12, 12), QTime(11, 0))};
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};
};

} // namespace

// The card cases go through ptcardno. 1400100012340 is a valid ID, so its 1-4-5-2-1 layout matches
// the row of 0000123. 3400100054321 matches only in its 2-4-6-1 layout, which is the row of
// 6800045. In "Ann O'" the apostrophe is kept as part of the last-name prefix. The text with
// double quotes stays inside its string, so it matches no name.
TEST_F(PatientSearch, EachKindOfTextFindsItsPatients)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList hns;
    } const cases[] = {
        {"first name", "สม", {"0000123", "4900123", "5000123", "6900123"}},
        {"first and last name", "สม ใจ", {"0000123", "4900123", "6900123"}},
        {"last name alone", " ใจดี", {"0000123", "4900123", "6900123"}},
        {"running number of the last 20 years", "123", {"0000123", "5000123", "6900123"}},
        {"a whole HN", "1234567", {"1234567"}},
        {"a valid citizen ID stored laid out", "1400100012340", {"0000123"}},
        {"an invalid ID stored as a card number", "3400100054321", {"6800045"}},
        {"a card nobody has", "1111111111111", {}},
        {"a name with a quote", "Ann O'", {"1234567"}},
        {"a text that breaks out of its quotes finds nothing", "x\" or \"1\"=\"1", {}},
        // characters the patient tables cannot hold find nothing, and are no error
        {"an emoji after a name", "สม😀", {}},
        {"an accented letter", "é", {}},
        {"an emoji in a number", "123😀", {}},
    };
    TPatientSearchForm form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.SimpleSearChEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(found(form), c.hns);
    }
    EXPECT_TRUE(scripted.errors().isEmpty()) << scripted.errors().join('\n').toStdString();

    // Clearing the box still runs a statement, one whose clause matches nobody. The query is left
    // active with no rows rather than closed.
    form.SimpleSearChEdit()->clear();
    EXPECT_EQ(form.SqlText, PatientSearchSQL(QStringLiteral("fname = \"XXX\"")));
    EXPECT_TRUE(form.SimpleSearchQuery.active());
    EXPECT_EQ(found(form), QStringList());
}

// The rows each typed name finds are those the statement of the plain name conditions finds when the server
// reads the whole table: the name indexes must change no result. A Thai vowel written before its consonant
// (เ แ โ ใ ไ) at the end of a typed text is what an index range of the Thai collation gets wrong.
TEST_F(PatientSearch, NamesFindWhatAWholeTableReadFinds)
{
    db().exec(QString::fromUtf8(
        "insert into patient (hn, pname, fname, lname) values"
        " ('8000001', 'นาย', 'เกษม', 'แก้วเพชร'), ('8000002', 'นาง', 'เกศินี', 'แก้วใส'),"
        " ('8000003', 'นาย', 'แก่น', 'เพชรเจริญ'), ('8000004', 'นาย', 'ไพโรจน์', 'โชคดี'),"
        " ('8000005', 'นาง', 'ไพเราะ', 'เพชรรัตน์'), ('8000006', 'นาย', 'โชติ', 'ไพศาล'),"
        " ('8000007', 'นาย', 'ใหม่', 'เกษมสุข'), ('8000008', 'นาย', NULL, 'เพชรงาม'),"
        " ('8000009', 'นาง', '', 'แก้วมณี'), ('8000010', 'Mr.', 'Gem', 'Keo'),"
        " ('8000011', 'นาย', 'เก', 'โพธิ์'), ('8000012', 'นาย', 'กมล', 'เกษม')"));
    struct Typed {
        const char* text;
        const char* first; // the name conditions as the plain statement writes them
        const char* last;  // nullptr: a first name alone
    } const typed[] = {
        {"เ", "เ", nullptr},           {"เก", "เก", nullptr},        {"เกษ", "เกษ", nullptr},
        {"แ", "แ", nullptr},           {"ไพเ", "ไพเ", nullptr},      {"ไ", "ไ", nullptr},
        {"โ", "โ", nullptr},           {"ใ", "ใ", nullptr},          {"g", "g", nullptr},
        {" เ", "", "เ"},               {" เพ", "", "เพ"},            {" แก้วเ", "", "แก้วเ"},
        {" แ", "", "แ"},               {" โ", "", "โ"},              {" เกษม", "", "เกษม"},
        {"เ เ", "เ", "เ"},             {"เกษม แ", "เกษม", "แ"},      {"ไพ เพชรเ", "ไพ", "เพชรเ"},
        {"ก เ", "ก", "เ"},
    };
    // Telling the server to ignore the name indexes makes it read the whole table. That gives the
    // reference result the window's statement must equal.
    const QString indexes = QStringLiteral("ix_name, ix_lname_fname, ix_name_search");
    TPatientSearchForm form;
    // The limit is raised to its maximum so the default of 20 rows cannot make the two lists
    // differ.
    form.LimitEdit()->setValue(10000);
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        QString where = QStringLiteral("fname like %1").arg(SqlStr(QString::fromUtf8(t.first) + u'%'));
        if (t.last)
            where += QStringLiteral(" and lname like %1").arg(SqlStr(QString::fromUtf8(t.last) + u'%'));
        // The reference statement goes through SqlStr and FixSQLQuotes as the window's text would,
        // so only the index use differs between the two reads.
        const mysql::Result read = module().WXDBConnection.query(FixSQLQuotes(
            QStringLiteral("select hn from patient ignore index (%1) where %2 order by fname,lname").arg(indexes, where)));
        QStringList expected;
        for (int r = 0; r < read.rowCount(); ++r)
            expected << read.text(r, 0);
        expected.sort();
        form.SimpleSearChEdit()->setText(QString::fromUtf8(t.text));
        EXPECT_EQ(found(form), expected) << form.SqlText.toStdString();
    }
    db().exec(QStringLiteral("delete from patient where hn like '80000%'"));
    EXPECT_TRUE(scripted.errors().isEmpty()) << scripted.errors().join('\n').toStdString();
}

// The limit box starts at 20 and accepts 1 to 10000. At 2, the four patients whose first name
// starts with "สม" are cut to two rows.
TEST_F(PatientSearch, TheLimitCutsTheList)
{
    TPatientSearchForm form;
    EXPECT_EQ(form.LimitEdit()->value(), 20);
    EXPECT_EQ(form.LimitEdit()->minimum(), 1);
    EXPECT_EQ(form.LimitEdit()->maximum(), 10000);
    form.LimitEdit()->setValue(2);
    form.SimpleSearChEdit()->setText(QStringLiteral("สม"));
    EXPECT_EQ(form.SimpleSearchQuery.recordCount(), 2);
}

TEST_F(PatientSearch, AFailingSearchIsShownAndLeavesTheGridEmpty)
{
    TPatientSearchForm form;
    form.SimpleSearChEdit()->setText(QStringLiteral("สม"));
    ASSERT_EQ(form.SimpleSearchQuery.recordCount(), 4);
    // With the table renamed, the search typed next fails on the server. The name is restored
    // before the assertions so a failed assertion cannot leave the suite without its table.
    db().exec(QStringLiteral("rename table patient to patient_away"));
    form.SimpleSearChEdit()->setText(QStringLiteral("สมช"));
    db().exec(QStringLiteral("rename table patient_away to patient"));
    // The failure is shown once, its text names the missing table, and the query and grid are left
    // empty instead of keeping the earlier four rows.
    ASSERT_EQ(scripted.errors().size(), 1);
    EXPECT_TRUE(scripted.errors()[0].contains(QStringLiteral("patient"))) << scripted.errors()[0].toStdString();
    EXPECT_FALSE(form.SimpleSearchQuery.active());
    EXPECT_EQ(form.DBGrid()->model()->rowCount(), 0);
}

TEST_F(PatientSearch, KeysOfTheNameBox)
{
    TPatientSearchForm form;
    onShow([](TPatientSearchForm& f) {
        EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(f.size(), QSize(485, 320));
        EXPECT_FALSE(f.SoundexCheck()->isVisible());
        EXPECT_FALSE(f.SoundexCheck()->isEnabled());
        // Showing the window asks for the Thai keyboard layout.
        EXPECT_EQ(RequestedKeyboardLayout(), KeyboardLayout::Thai);
        QLineEdit* edit = f.SimpleSearChEdit();
        f.SimpleSearChEdit()->setText(QStringLiteral("สม ใจ"));
        // After "สม ใจ" the query stands on its first row.
        const int first = f.SimpleSearchQuery.currentRow();
        EXPECT_EQ(first, 0);

        // Down moves the grid's row; its release shows that patient's birth date and citizen ID
        QTest::keyPress(edit, Qt::Key_Down);
        // The Down press moves the query's row and leaves the typed text and caret alone.
        EXPECT_EQ(f.SimpleSearchQuery.currentRow(), 1);
        EXPECT_EQ(edit->text(), QStringLiteral("สม ใจ"));
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        // The row is moved back to 0000123 before the release, so the label shows that patient.
        // Its birthday 1968-04-17 appears as 17-04-2511, followed by its laid-out card number.
        f.SimpleSearchQuery.locate(QStringLiteral("hn"), {QStringLiteral("0000123")});
        QTest::keyRelease(edit, Qt::Key_Down);
        EXPECT_EQ(f.CIDLabel()->text(), QStringLiteral("17-04-2511 : 1-4001-00012-34-0"));

        // the next key press empties it; a patient without a birth date leaves it empty
        f.SimpleSearchQuery.locate(QStringLiteral("hn"), {QStringLiteral("6900123")});
        // A key press clears the label. The release with 6900123 current leaves it empty, because
        // that patient has no birthday.
        QTest::keyPress(edit, Qt::Key_Up);
        EXPECT_EQ(f.CIDLabel()->text(), QString());
        f.SimpleSearchQuery.locate(QStringLiteral("hn"), {QStringLiteral("6900123")});
        QTest::keyRelease(edit, Qt::Key_Up);
        EXPECT_EQ(f.CIDLabel()->text(), QString());

        // Enter acts when released: the press alone does not close the window
        QTest::keyPress(edit, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        QTest::keyRelease(edit, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(prompts::userPrompts().execModal(form), QDialog::Accepted);
    EXPECT_EQ(form.chosenHN(), QStringLiteral("6900123"));

    TPatientSearchForm second;
    onShow([](TPatientSearchForm& f) {
        f.SimpleSearChEdit()->setText(QStringLiteral("สม"));
        // Escape likewise acts on release and rejects the window. chosenHN then stays empty.
        QTest::keyPress(f.SimpleSearChEdit(), Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        QTest::keyRelease(f.SimpleSearChEdit(), Qt::Key_Escape);
    });
    EXPECT_EQ(prompts::userPrompts().execModal(second), QDialog::Rejected);
    EXPECT_EQ(second.chosenHN(), QString());
}

TEST_F(PatientSearch, SixtyIdleSecondsCloseTheWindow)
{
    // The close timer runs from construction and ticks once a second. Each call to CloseTimerTimer
    // counts one idle second in FCloseSec.
    TPatientSearchForm form;
    EXPECT_TRUE(form.CloseTimer()->isActive());
    EXPECT_EQ(form.CloseTimer()->interval(), 1000);
    onShow([](TPatientSearchForm& f) {
        for (int s = 0; s < 59; ++s)
            f.CloseTimerTimer();
        // Typing and a key press each reset the count to 0. Only 60 ticks with no activity between
        // them close the window, and it closes as rejected.
        f.SimpleSearChEdit()->setText(QStringLiteral("สม")); // activity starts the count again
        EXPECT_EQ(f.FCloseSec, 0);
        for (int s = 0; s < 30; ++s)
            f.CloseTimerTimer();
        QTest::keyPress(f.SimpleSearChEdit(), Qt::Key_Down);
        EXPECT_EQ(f.FCloseSec, 0);
        for (int s = 0; s < 59; ++s)
            f.CloseTimerTimer();
        EXPECT_TRUE(f.isVisible());
        f.CloseTimerTimer();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(prompts::userPrompts().execModal(form), QDialog::Rejected);
}

// A found patient writes its HN. With nothing found, the typed text is written only when its
// length equals HNLength. So "7654321" is written at length 7, but "123" with HNLength 9 and "zz"
// leave "before" in place.
TEST_F(PatientSearch, ShowPatientSearchWritesAConfirmedHnOfTheRightLength)
{
    struct Case {
        const char* name;
        const char* typed;
        bool ok;
        int hnLength;
        QString expected;     // the edit box afterwards; it starts as "before"
    } const cases[] = {
        {"a found patient", "123", true, 7, "0000123"},
        {"cancelled", "123", false, 7, "before"},
        {"nothing found: the typed HN itself", "7654321", true, 7, "7654321"},
        {"nothing found and not an HN", "zz", true, 7, "before"},
        {"an HN of another length", "123", true, 9, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HNLength = c.hnLength;
        QWidget window;
        auto* edit = new QLineEdit(QStringLiteral("before"), &window);
        QStringList keys;
        // The filter records every key press on the caller's edit box as a hex key code. It
        // returns false so the box still handles the key.
        struct KeyLog : QObject {
            QStringList* keys;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress)
                    *keys << QString::number(static_cast<QKeyEvent*>(e)->key(), 16);
                return false;
            }
        } log;
        log.keys = &keys;
        edit->installEventFilter(&log);
        QPoint shownAt;
        onShow([&](TPatientSearchForm& f) {
            // While shown, the global PatientSearchForm points at this window, and aParent is the
            // caller's edit box.
            EXPECT_EQ(PatientSearchForm, &f);
            EXPECT_EQ(f.aParent, edit);
            shownAt = f.pos();
            f.SimpleSearChEdit()->setText(QString::fromUtf8(c.typed));
            (c.ok ? f.Office97Button1() : f.Office97Button2())->click();
        });
        ShowPatientSearch(edit);
        // ShowPatientSearch frees the window and clears the global before returning.
        EXPECT_EQ(PatientSearchForm, nullptr); // freed
        // The window is placed by PatientSearchPosition from the edit box's screen origin, its
        // height, the 485 by 320 window size and the screen size.
        EXPECT_EQ(shownAt, PatientSearchPosition(edit->mapToGlobal(QPoint(0, 0)), edit->height(), QSize(485, 320),
                                                 edit->screen()->geometry().size()));
        EXPECT_EQ(edit->text(), c.expected);
        // When nothing is written no key reaches the box. When an HN is written, exactly one Right
        // key press follows it.
        if (c.expected == "before") {
            EXPECT_EQ(keys, QStringList());
        } else {
            EXPECT_EQ(keys, QStringList{QString::number(Qt::Key_Right, 16)});
            // the caret stood at the length of the found code, and the Right key moved it on
            EXPECT_EQ(edit->cursorPosition(), c.expected == "0000123" ? 7 : 1);
        }
    }
}

// The editor is bound to a nine-character hn field of a client dataset.
TEST_F(PatientSearch, ShowPatientSearchWritesABoundEditorsField)
{
    dataset::ClientDataSet visit;
    dataset::FieldDef hn;
    hn.name = QStringLiteral("hn");
    hn.size = 9;
    visit.createDataSet({hn});
    widgets::DBEdit edit;
    edit.setDataField(&visit, QStringLiteral("hn"));
    onShow([](TPatientSearchForm& f) {
        f.SimpleSearChEdit()->setText(QStringLiteral("1234567"));
        f.Office97Button1()->click();
    });
    ShowPatientSearch(&edit);
    // Writing through the bound editor puts the dataset into Insert and stores the HN in the field
    // as well as in the box.
    EXPECT_EQ(visit.state(), dataset::ClientDataSet::State::Insert);
    EXPECT_EQ(visit.fieldByName(u"hn").asString(), QStringLiteral("1234567"));
    EXPECT_EQ(edit.text(), QStringLiteral("1234567"));
}

TEST_F(PatientSearch, SearchPatientModalReturnsTheConfirmedHn)
{
    onShow([](TPatientSearchForm& f) {
        // Called with no parent, the window gets a null aParent.
        EXPECT_EQ(f.aParent, nullptr);
        f.SimpleSearChEdit()->setText(QStringLiteral("มาลี"));
        f.Office97Button1()->click();
    });
    EXPECT_EQ(SearchPatientModal(), QStringLiteral("6800045"));
    // The window is shown once, through the modal prompt, under the name PatientSearchForm.
    EXPECT_EQ(scripted.shown(), QStringList{"modal:PatientSearchForm"});

    onShow([](TPatientSearchForm& f) {
        f.SimpleSearChEdit()->setText(QStringLiteral("มาลี"));
        // Cancel returns an empty string even though a patient was found.
        f.Office97Button2()->click();
    });
    EXPECT_EQ(SearchPatientModal(), QString());

    // OK before any search gives an empty string.
    onShow([](TPatientSearchForm& f) { f.Office97Button1()->click(); }); // OK before any search
    EXPECT_EQ(SearchPatientModal(), QString());
}
