// The main window's clinic, accounts, rabies, psychiatry and history pages against the sandbox server loaded with
// the demo hospital: the anonymous-clinic record (new and stored, its numbers, save, print, delete), the checks
// of the register buttons, the visit windows and what they are given, and the history page's memo and search
// box. The window is brought up by its own start-up handlers, called in the order their timers fire.
#include "app/StartWindows.h"
#include "app/pages/AccountsPage.h"
#include "app/pages/ClinicAnonymousPage.h"
#include "app/pages/HistoryPage.h"
#include "app/pages/PsychiatryPage.h"
#include "app/pages/RabiesPage.h"
#include "app/start_u.h"
#include "base/Clock.h"
#include "clinical/cgi_s_u.h"
#include "clinical/person_anc_service_u.h"
#include "clinical/person_wbc_service_u.h"
#include "clinical/psy_assessment_strain_list_u.h"
#include "clinical/rabies_36_u.h"
#include "clinical/smi_v_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuUtils.h"
#include "lookup/FindAllItemDialogU.h"
#include "support/MainWindowTest.h"
#include "ui/ScriptedPrompts.h"
#include "ui_start_f.h"
#include "widgets/BoundEditors.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>

using dataset::ClientDataSet;
using testsupport::MainWindowTest;

// Fixture for the page tests. SetUp swaps every window opener for a recorder that appends one line
// to `opened`, so a test can check what would open, and with which values, without a real dialog.
// Tests that need the real windows copy them back from m_savedOpeners. The database rows the pages
// write are also reset before each test.
class VisitPages : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A reference, so each assignment below changes the openers the pages themselves call.
        StartWindowOpeners& open = startWindowOpeners();
        using Opener = StartWindowOpeners::VisitWindow StartWindowOpeners::*;
        // These four openers share the (vn, hn) signature, so a table of member pointers lets one
        // loop install them all. Each records "name vn hn", for example "rabies_36_f 691212091530
        // 000012345", which is the form the tests compare against.
        const std::pair<Opener, QString> windows[] = {{&StartWindowOpeners::rabies_36_f, "rabies_36_f"},
                                                      {&StartWindowOpeners::cgi_s_f, "cgi_s_f"},
                                                      {&StartWindowOpeners::smi_v_f, "smi_v_f"},
                                                      {&StartWindowOpeners::psy_assessment_strain_list_f,
                                                       "psy_assessment_strain_list_f"}};
        // `name` is captured by value, so each recorder keeps its own window name after the loop
        // has ended.
        for (const auto& [opener, name] : windows)
            open.*opener = [this, name](const QString& vn, const QString& hn) { opened << name + " " + vn + " " + hn; };
        // Recorded in the order an, vn, hn, which gives for example "person_wbc_service_f
        // 690000012 691210064500 000012349".
        open.person_wbc_service_f = [this](const QString& an, const QString& vn, const QString& hn) {
            opened << "person_wbc_service_f " + an + " " + vn + " " + hn;
        };
        // Two integers, person then ANC record, giving for example "person_anc_service_f 1 1".
        open.person_anc_service_f = [this](int person, int anc) {
            opened << QString("person_anc_service_f %1 %2").arg(person).arg(anc);
        };
        // The values are joined by commas inside brackets, giving for example "PrintReport
        // FORM-clinic_anonymous [691212091530]".
        open.PrintReport = [this](const QString& name, const QStringList& values) {
            opened << "PrintReport " + name + " [" + values.join(",") + "]";
        };

        // Drops the refusing trigger that one test creates, so a test that stops early cannot
        // block later inserts. Deletes the clinic's serial rows, so counter() reads NULL until a
        // save draws a number. The visit's sys_var is deleted before it is inserted again, so the
        // insert never meets a duplicate. no_nurse_edit_other_user_cc is only removed.
        db().exec("drop trigger if exists keep_clinic;"
                  "delete from wx_opdscreen_clinic_anonymous; delete from opdscreen where vn = '" + visit + "';"
                  "delete from serial where name like 'wx_opdscreen_clinic_anonymous%';"
                  "delete from sys_var where sys_name in ('vn_online_for_wxhos', 'no_nurse_edit_other_user_cc');"
                  "insert into sys_var (sys_name, sys_value) values ('vn_online_for_wxhos', '" + visit + "')");
    }
    // FindAllItemDialog is a global that the history search box keeps between searches.
    void TearDown() override
    {
        // Deleting it here lets each test start with no dialog, which the search test checks
        // first. Deleting a null pointer does nothing.
        delete FindAllItemDialog;
        MainWindowTest::TearDown();
    }
};

// ---- anonymous clinic -----------------------------------------------------------------------------------------

TEST(ClinicCaseNumber, TheFiscalYearBeginsInOctober)
{
    // The year in the number is the year the fiscal year ends in, so October 1 moves it on. For
    // example, 30 Sep 2026 23:59:59 with number 7 gives "2026/7", while 1 Oct 2026 00:00 gives
    // "2027/7".
    struct Case {
        QDateTime at;
        int number;
        // Written as "year/number" with no padding, as in "2027/1".
        QString expected;
    } const cases[] = {
        {QDateTime(QDate(2026, 9, 30), QTime(23, 59, 59)), 7, "2026/7"},
        {QDateTime(QDate(2026, 10, 1), QTime(0, 0)), 7, "2027/7"},
        {QDateTime(QDate(2026, 12, 31), QTime(12, 0)), 120, "2027/120"},
        {QDateTime(QDate(2027, 1, 1), QTime(8, 0)), 1, "2027/1"},
    };
    // The date and time are streamed on failure, so a broken case can be named.
    for (const Case& c : cases)
        EXPECT_EQ(ClinicCaseNumber(c.at, c.number), c.expected) << c.at.toString(Qt::ISODate).toStdString();
}

TEST_F(VisitPages, ANewClinicRecordTakesItsNumbersWhenSavedAndIsPrinted)
{
    // The code_cn counter is seeded at 41, so the first record saved takes 42. Its date of 12 Dec
    // 2026 falls in fiscal 2027, which gives "2027/42".
    db().exec("insert into serial (name, serial_no) values ('wx_opdscreen_clinic_anonymous_code_cn', 41)");
    auto w = startWindow();
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    // The page stays disabled until its tab is shown; showing the tab is what loads and enables
    // it.
    EXPECT_FALSE(page.isEnabled());
    show(*w, w->ui->cxTabSheet3);
    ASSERT_TRUE(page.isEnabled());

    ClientDataSet& ds = page.wx_opdscreen_clinic_anonymous_cds;
    // A visit with no stored record starts a new one in Insert state, filled from the current
    // visit.
    EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(page.findChild<QLineEdit*>("vn")->text(), visit);
    EXPECT_EQ(page.findChild<QLineEdit*>("hn_select")->text(), "000012345");
    EXPECT_EQ(page.findChild<widgets::DBDateEdit*>("cxDBDateEdit1")->text(), "12/12/2026");
    EXPECT_EQ(page.findChild<widgets::LookupComboBox*>("cxDBLookupComboBox1")->text(), "นางสาวพรทิพย์ ศรีสุข");
    EXPECT_EQ(page.ptname_text()->text(), GetPatientName("000012345"));
    // The case number is empty here: it is drawn only when the record is saved.
    EXPECT_EQ(page.findChild<QLineEdit*>("code_cn_text")->text(), "");

    // the counsellor fills in the form, looks at another page and comes back: nothing is lost or numbered
    page.findChild<widgets::DBRadioGroup*>("purpose_test")->button(6)->click();
    page.findChild<widgets::DBRadioGroup*>("risk_test")->button(1)->click();
    page.findChild<widgets::DBRadioGroup*>("decision_test")->button(0)->click();
    page.findChild<widgets::DBRadioGroup*>("now")->button(1)->click();
    page.findChild<widgets::DBRadioGroup*>("blood_more")->button(1)->click();
    QLineEdit* note = page.findChild<QLineEdit*>("blood_note");
    QTest::keyClicks(note, "VDRL neg");
    // Switching to another tab and back must neither drop the typed fields nor draw a number.
    show(*w, w->ui->cxTabSheet2);
    show(*w, w->ui->cxTabSheet3);
    EXPECT_EQ(note->text(), "VDRL neg");
    // The id counter row was deleted in SetUp, so NULL shows that no id was drawn; code_cn is
    // still at its seeded 41.
    EXPECT_EQ(counter("wx_opdscreen_clinic_anonymous_id"), "NULL");
    EXPECT_EQ(counter("wx_opdscreen_clinic_anonymous_code_cn"), "41");

    // Ticked, so the save also calls PrintReport with the visit number.
    page.check_print()->setChecked(true);
    page.cxButton6Click();
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join("\n").toStdString();
    // The id is 1 and the case number 2027/42; staff and time come from the page's defaults.
    EXPECT_EQ(rows("select wx_opdscreen_clinic_anonymous_id, vn, hn, code_cn, screen_date, screen_time, staff,"
                   " purpose_test, risk_test, decision_test, `now`, blood_more, blood_note"
                   " from wx_opdscreen_clinic_anonymous"),
              QStringList{"1|691212091530|000012345|2027/42|2026-12-12|09:20:05|porntip|6|1|0|1|1|VDRL neg"});
    // The drawn number is shown on the page once the save succeeds.
    EXPECT_EQ(page.findChild<QLineEdit*>("code_cn_text")->text(), "2027/42");
    EXPECT_EQ(opened, QStringList{"PrintReport FORM-clinic_anonymous [691212091530]"});
    // Auto_close is not ticked, so the window stays open after the save.
    EXPECT_TRUE(w->isVisible());

    // saved again without a change: nothing is written twice, and nothing is printed when unticked
    opened.clear();
    // A second save with no change must write no second row, and with the box unticked nothing is
    // printed.
    page.check_print()->setChecked(false);
    page.cxButton6Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(rows("select count(*) from wx_opdscreen_clinic_anonymous"), QStringList{"1"});
}

TEST_F(VisitPages, TheCounsellingFormIsPrintedFromItsStoredTemplate)
{
    auto w = startWindow();
    // Only PrintReport is put back, so the real report is built while the other openers stay
    // recorded.
    startWindowOpeners().PrintReport = m_savedOpeners.PrintReport;
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    page.check_print()->setChecked(true);
    QString previewed;
    // The preview dialog's class is noted and the dialog is rejected, so the test does not block
    // on it.
    prompts.onModal([&](QDialog& d) {
        previewed = d.metaObject()->className();
        return int(QDialog::Rejected);
    });
    page.cxButton6Click();
    EXPECT_EQ(previewed, "report::ReportPreview");
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join("\n").toStdString();
    // Every scripted modal answer was used, so the preview really was shown.
    EXPECT_TRUE(prompts.exhausted());
}

TEST_F(VisitPages, AStoredClinicRecordIsEditedWithItsNumbersAndSignature)
{
    // A stored record whose hn differs from the visit's and whose numbers are already set.
    db().exec("insert into wx_opdscreen_clinic_anonymous (wx_opdscreen_clinic_anonymous_id, vn, hn, code_cn,"
              " screen_date, screen_time, staff, purpose_test) values (5, '" + visit + "', '000099999', '2026/3',"
              " '2026-09-01', '10:00:00', 'somchai', '2')");
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    ClientDataSet& ds = page.wx_opdscreen_clinic_anonymous_cds;
    // A stored record opens in Edit state rather than Insert.
    EXPECT_EQ(ds.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(page.findChild<widgets::LookupComboBox*>("cxDBLookupComboBox1")->text(), "นายสมชาย แก้วมณี");
    EXPECT_EQ(page.findChild<widgets::DBRadioGroup*>("purpose_test")->itemIndex(), 2);

    page.findChild<widgets::DBRadioGroup*>("decision_test")->button(2)->click();
    page.cxButton6Click();
    EXPECT_EQ(rows("select wx_opdscreen_clinic_anonymous_id, hn, code_cn, screen_date, screen_time, staff,"
                   " purpose_test, decision_test from wx_opdscreen_clinic_anonymous"),
              QStringList{"5|000012345|2026/3|2026-09-01|10:00:00|somchai|2|2"});
    // Editing a stored record draws no id and no case number.
    EXPECT_EQ(counter("wx_opdscreen_clinic_anonymous_id"), "NULL");
    EXPECT_EQ(counter("wx_opdscreen_clinic_anonymous_code_cn"), "NULL");
}

TEST_F(VisitPages, ARefusedClinicSaveIsShownKeptAndNeitherPrintedNorClosed)
{
    // Every insert into the table is refused with this message. The error shown must be the
    // server's own text.
    db().exec("create trigger keep_clinic before insert on wx_opdscreen_clinic_anonymous for each row"
              " signal sqlstate '45000' set message_text = 'clinic is closed'");
    auto w = startWindow();
    // Auto_close is ticked to show that a refused save does not close the window.
    w->ui->Auto_close->setChecked(true);
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    page.check_print()->setChecked(true);
    page.findChild<widgets::DBRadioGroup*>("purpose_test")->button(0)->click();
    page.cxButton6Click();
    EXPECT_EQ(prompts.errors(), QStringList{"clinic is closed"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(w->isVisible());
    // The record is still pending, so the next press can write it again.
    EXPECT_EQ(page.wx_opdscreen_clinic_anonymous_cds.changeCount(), 1);

    // the next try writes the same record, with the numbers it took the first time
    db().exec("drop trigger keep_clinic");
    prompts.clear();
    page.cxButton6Click();
    EXPECT_TRUE(prompts.errors().isEmpty());
    // After the trigger is dropped, the retry writes id 1 and case number 2027/1.
    EXPECT_EQ(rows("select wx_opdscreen_clinic_anonymous_id, code_cn, purpose_test from wx_opdscreen_clinic_anonymous"),
              QStringList{"1|2027/1|0"});
    EXPECT_EQ(opened.size(), 1);
    // The window closes only now, because no other page holds unsaved rows.
    EXPECT_FALSE(w->isVisible()); // Auto_close, and nothing else was waiting
}

TEST_F(VisitPages, AutoCloseAfterTheClinicSaveWaitsForTheOtherPages)
{
    auto w = startWindow();
    w->ui->Auto_close->setChecked(true);
    // A pp_special row is posted but not saved, so the main window has changes pending.
    ClientDataSet& special = w->pp_special_cds;
    special.insert();
    special.fieldByName(u"pp_special_type_id").setAsInteger(1);
    special.post();
    show(*w, w->ui->cxTabSheet3);
    // The clinic record is written, but the pending pp_special row keeps Auto_close from closing
    // the window.
    w->clinicAnonymousPage()->cxButton6Click();
    EXPECT_EQ(rows("select count(*) from wx_opdscreen_clinic_anonymous"), QStringList{"1"});
    EXPECT_TRUE(w->isVisible());
}

TEST_F(VisitPages, AutoCloseAfterSaveAllWaitsForAClinicRecordFilledInAndNotSaved)
{
    // a counselling record typed in but not saved with its own button: "บันทึก ทั้งหมด" does not write it, so
    // Auto_close must not end the program with it
    auto w = startWindow();
    w->ui->Auto_close->setChecked(true);
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    page.findChild<widgets::DBRadioGroup*>("purpose_test")->button(2)->click();
    // cxButton16 is the save-all; it leaves the counselling record unwritten, so the window must
    // stay open.
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    // The clinic's own save writes the record, and with nothing else pending Auto_close now closes
    // the window.
    page.cxButton6Click();
    EXPECT_EQ(rows("select purpose_test from wx_opdscreen_clinic_anonymous"), QStringList{"2"});
    EXPECT_FALSE(w->isVisible());

    // only looked at: nothing to keep, so the save-all closes
    db().exec("delete from wx_opdscreen_clinic_anonymous");
    // A second window in which the page is only viewed, so the new record has no input and counts
    // as nothing to keep.
    auto again = startWindow();
    again->ui->Auto_close->setChecked(true);
    show(*again, again->ui->cxTabSheet3);
    QTest::mouseClick(again->ui->cxButton16, Qt::LeftButton);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(rows("select count(*) from wx_opdscreen_clinic_anonymous"), QStringList{"0"});
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join("\n").toStdString();
}

TEST_F(VisitPages, ClosingWithRowsNotSavedAsksToSaveDiscardOrStay)
{
    // Each case sets the answer to the close question, whether the window should close, and the
    // resulting counts in the form "pp_special rows of the visit|clinic records".
    struct Case {
        const char* name;
        prompts::Answer answer;
        bool closed;
        const char* stored; // pp_special rows of the visit | counselling records
    };
    const Case cases[] = {
        {"stay", prompts::Answer::Cancel, false, "0|0"},
        {"discard", prompts::Answer::No, true, "0|0"},
        {"save", prompts::Answer::Yes, true, "1|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows from the previous case are cleared, so each case starts with nothing stored.
        db().exec("delete from wx_opdscreen_clinic_anonymous; delete from pp_special where pp_special_id > 1");
        auto w = startWindow();
        ClientDataSet& special = w->pp_special_cds;
        special.insert();
        special.fieldByName(u"pp_special_type_id").setAsInteger(1);
        special.post();
        show(*w, w->ui->cxTabSheet3);
        w->clinicAnonymousPage()->findChild<widgets::DBRadioGroup*>("purpose_test")->button(2)->click();

        // Cancel keeps the window and both pending records. No closes and writes nothing. Yes
        // saves both, then closes.
        prompts.answer(c.answer);
        QTest::mouseClick(w->ui->cxButton3, Qt::LeftButton); // "ปิด [Esc]"
        // One question covers both pages, not one question per page.
        EXPECT_EQ(prompts.questions().size(), 1);
        EXPECT_EQ(!w->isVisible(), c.closed);
        EXPECT_EQ(rows("select (select count(*) from pp_special where vn = '" + visit + "'),"
                       " (select count(*) from wx_opdscreen_clinic_anonymous)"),
                  QStringList{c.stored});
        // After Cancel the posted pp_special row must still be pending.
        if (!c.closed) // the rows are still there to be saved
            EXPECT_TRUE(special.changeCount() > 0);
        prompts.clear();
    }

    // nothing waiting: no question
    auto w = startWindow();
    // With nothing pending, close() asks nothing.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(prompts.questions().isEmpty());
}

// The note boxes have no label of their own: a character the table cannot hold names the box by the group of
// choices it belongs to, never by its column.
TEST_F(VisitPages, AnUnstorableCharacterNamesTheNoteBoxByItsGroup)
{
    // Each note box is paired with the label of its choice group, which the error must quote.
    const std::pair<const char*, QString> boxes[] = {
        {"purpose_test_note", QStringLiteral("วัตถุประสงค์การมาตรวจเลือด")},
        {"risk_test_note", QStringLiteral("การประเมินความเสี่ยง Risk")},
        {"blood_note", QStringLiteral("มีผลเลือดอื่นๆ หรือไม่")},
    };
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    // Choice 7 is picked first so the record has a value to save once the notes are cleared.
    page.findChild<widgets::DBRadioGroup*>("purpose_test")->button(7)->click();
    for (const auto& [name, group] : boxes) {
        SCOPED_TRACE(name);
        auto* box = page.findChild<widgets::DBEdit*>(QLatin1String(name));
        // The emoji is the character the table cannot store.
        box->setText(QStringLiteral("ระบุ 😀"));
        // setText does not emit textEdited, so it is emitted by hand for the bound editor to copy
        // the text into the dataset.
        emit box->textEdited(box->text());
        page.cxButton6Click();
        EXPECT_EQ(prompts.errors(), QStringList{"ช่องข้อความของ \"" + group
                                                + "\" มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"😀\" (เช่น อีโมจิ) "
                                                  "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง"});
        // The box is cleared the same way before the next one is tried, so only one box is wrong
        // at a time.
        box->setText(QString());
        emit box->textEdited(box->text());
        prompts.clear();
    }
    // With every box clean the same record saves, with purpose_test 7.
    page.cxButton6Click();
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(rows("select purpose_test from wx_opdscreen_clinic_anonymous"), QStringList{"7"});
}

// A record saved in this session keeps the time it was taken with its milliseconds, which the server's column
// does not hold: an update of it that the server refuses is tried again by all its values, and that try must
// find the row as it is stored, so that the nurse reads why it was refused, not that someone changed it.
TEST_F(VisitPages, ARefusedUpdateOfARecordSavedInThisSessionIsToldWhyItWasRefused)
{
    // The clock is set 270 ms past startTime, so the record's taken time carries milliseconds.
    const base::ClockOverride withMilliseconds(startTime.addMSecs(270));
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    page.findChild<widgets::DBRadioGroup*>("purpose_test")->button(7)->click();
    page.cxButton6Click();
    ASSERT_EQ(prompts.errors(), QStringList());
    // The column keeps whole seconds only, so the stored time differs from the one held in memory.
    ASSERT_EQ(rows("select screen_time from wx_opdscreen_clinic_anonymous"), QStringList{"09:20:05"});

    auto* note = page.findChild<widgets::DBEdit*>("purpose_test_note");
    note->setText(QStringLiteral("ระบุ 😀"));
    emit note->textEdited(note->text());
    page.cxButton6Click();
    // The refused update must report the bad character, not a changed row.
    EXPECT_EQ(prompts.errors(), QStringList{"ช่องข้อความของ \"วัตถุประสงค์การมาตรวจเลือด\" มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ "
                                            "\"😀\" (เช่น อีโมจิ) กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง"});

    // mended, the update finds its row
    note->setText(QStringLiteral("ระบุ"));
    emit note->textEdited(note->text());
    prompts.clear();
    page.cxButton6Click();
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(rows("select purpose_test_note from wx_opdscreen_clinic_anonymous"), QStringList{"ระบุ"});
}

TEST_F(VisitPages, AClinicRecordAnotherComputerStoredMeanwhileIsNotAddedAgain)
{
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    page.findChild<widgets::DBRadioGroup*>("purpose_test")->button(2)->click();
    // Another computer stores a record for this visit, id 90, after this page has started its new
    // one.
    db().exec("insert into wx_opdscreen_clinic_anonymous (wx_opdscreen_clinic_anonymous_id, vn, hn, code_cn)"
              " values (90, '" + visit + "', '000012345', '2027/90')");
    page.cxButton6Click();
    ASSERT_EQ(prompts.errors().size(), 1);
    // The save is refused with the message about another computer, and only the other computer's
    // row remains.
    EXPECT_TRUE(prompts.errors().first().startsWith(
        "แบบบันทึกการให้การปรึกษาของ visit นี้ถูกบันทึกจากเครื่องอื่นแล้ว"));
    EXPECT_EQ(rows("select code_cn from wx_opdscreen_clinic_anonymous"), QStringList{"2027/90"});
    // A refused save prints nothing.
    EXPECT_TRUE(opened.isEmpty()); // nothing printed
}

TEST_F(VisitPages, DeletingTheClinicRecordAsksThenDeletesItAndKeepsTheProgram)
{
    db().exec("insert into wx_opdscreen_clinic_anonymous (wx_opdscreen_clinic_anonymous_id, vn, hn, code_cn)"
              " values (5, '" + visit + "', '000012345', '2026/3')");
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();

    // Answering No deletes nothing; the question text is the one checked next.
    prompts.answer(prompts::Answer::No);
    page.cxButton1Click();
    EXPECT_EQ(prompts.questions(), QStringList{"Please confirm delete data ?"});
    EXPECT_EQ(rows("select count(*) from wx_opdscreen_clinic_anonymous"), QStringList{"1"});

    prompts.answer(prompts::Answer::Yes);
    page.cxButton1Click();
    EXPECT_EQ(rows("select count(*) from wx_opdscreen_clinic_anonymous"), QStringList{"0"});
    EXPECT_TRUE(w->isVisible());
    // Deleting the record ends neither the window nor the program.
    EXPECT_FALSE(w->terminated());
    // the page starts a new record in its place; a new one is only dropped, nothing is written
    ClientDataSet& ds = page.wx_opdscreen_clinic_anonymous_cds;
    // After the delete the page starts a new record in Insert state.
    EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
    QTest::keyClicks(page.findChild<QLineEdit*>("blood_note"), "x");
    ASSERT_EQ(ds.fieldByName(u"blood_note").asString(), "x");
    prompts.answer(prompts::Answer::Yes);
    // Deleting a record that was never saved only drops it: the field is cleared and no row or
    // number is written.
    page.cxButton1Click();
    EXPECT_EQ(page.findChild<QLineEdit*>("blood_note")->text(), "");
    EXPECT_EQ(rows("select count(*) from wx_opdscreen_clinic_anonymous"), QStringList{"0"});
    // The id counter is still NULL, so the dropped record drew no number.
    EXPECT_EQ(counter("wx_opdscreen_clinic_anonymous_id"), "NULL");
    EXPECT_TRUE(prompts.errors().isEmpty());
}

TEST_F(VisitPages, WithoutAVisitTheClinicPageTakesNoInput)
{
    // With no current-visit sys_var the page has no visit to load.
    db().exec("delete from sys_var where sys_name = 'vn_online_for_wxhos'");
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet3);
    ClinicAnonymousPage& page = *w->clinicAnonymousPage();
    EXPECT_FALSE(page.isEnabled());
    // Its dataset is not opened, so both buttons below must do nothing and say nothing.
    EXPECT_FALSE(page.wx_opdscreen_clinic_anonymous_cds.active());
    page.cxButton6Click();
    page.cxButton1Click();
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(rows("select count(*) from wx_opdscreen_clinic_anonymous"), QStringList{"0"});
}

// ---- accounts 2 and 3 -----------------------------------------------------------------------------------------

TEST_F(VisitPages, TheRegisterButtonsServeAdmissionsOnly)
{
    // The page is built on its own, without the main window; its two register buttons start
    // disabled.
    AccountsPage page;
    EXPECT_FALSE(page.cxButton18()->isEnabled());
    EXPECT_FALSE(page.cxButton24()->isEnabled());
    struct Case {
        const char* vn;
        const char* an;
    } const cases[] = {{"691212091530", ""}, {"691210064500", "690000012"}, {"", ""}, {"691210064500' or '1", ""}};
    for (const Case& c : cases) {
        // CurrentVN is a global, and showing the tab reads it to set CurrentAN.
        CurrentVN = c.vn;
        page.cxTabSheet6Show();
        EXPECT_EQ(CurrentAN, c.an) << c.vn;
        // Both buttons are enabled exactly when an AN was found.
        EXPECT_EQ(page.cxButton18()->isEnabled(), !CurrentAN.isEmpty()) << c.vn;
        EXPECT_EQ(page.cxButton24()->isEnabled(), !CurrentAN.isEmpty()) << c.vn;
    }
}

TEST_F(VisitPages, TheRegisterButtonsCheckTheRegistersAndOpenWithTheirValues)
{
    AccountsPage page;
    CurrentVN = "691210064500";
    // The admitted visit, so both buttons are enabled for every case below.
    page.cxTabSheet6Show();
    struct Case {
        const char* hn;
        // Each expected value is either a message or a recorded window line.
        QString account3; // what cxButton18 shows or opens
        QString account2; // what cxButton24 shows or opens
    } const cases[] = {
        {"000012345", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี1 !!", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี1 !!"},
        {"000012346' or '1", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี1 !!", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี1 !!"},
        {"000012346", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 3 !!", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 2 !!"},
        {"000012349", "person_wbc_service_f 690000012 691210064500 000012349", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 2 !!"},
        {"000012348", "คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 3 !!", "person_anc_service_f 1 1"},
    };
    for (const Case& c : cases) {
        CurrentHN = c.hn;
        // The two click handlers are paired with their expected results through member-function
        // pointers, so one body tests both buttons.
        for (const auto& [click, expected] : {std::pair{&AccountsPage::cxButton18Click, c.account3},
                                              std::pair{&AccountsPage::cxButton24Click, c.account2}}) {
            prompts.clear();
            opened.clear();
            (page.*click)();
            // Messages and opened windows are concatenated, so exactly one entry must appear: the
            // expected message or the expected window, never both.
            EXPECT_EQ(prompts.messages() + opened, QStringList{expected}) << c.hn;
        }
    }
    // The last case leaves the ANC dataset on person_anc_id 1, the value handed to the opener.
    EXPECT_EQ(page.ANCCds.fieldByName(u"person_anc_id").asInteger(), 1);
}

// ---- rabies and psychiatry ------------------------------------------------------------------------------------

TEST_F(VisitPages, TheVisitWindowsOpenForTheCurrentVisitOnly)
{
    // Both pages are built on their own; they read CurrentVN and CurrentHN when a button is
    // pressed.
    RabiesPage rabies;
    PsychiatryPage psychiatry;
    const std::pair<std::function<void()>, QString> buttons[] = {
        {[&] { rabies.cxButton21Click(); }, "rabies_36_f"},
        {[&] { psychiatry.cxButton22Click(); }, "cgi_s_f"},
        {[&] { psychiatry.cxButton23Click(); }, "smi_v_f"},
        {[&] { psychiatry.cxButton26Click(); }, "psy_assessment_strain_list_f"},
    };
    // For each button, first with no visit, then with one. The button must refuse with a message
    // and open nothing until a visit is set.
    for (const auto& [click, window] : buttons) {
        CurrentVN.clear();
        CurrentHN.clear();
        prompts.clear();
        opened.clear();
        click();
        EXPECT_EQ(prompts.messages(), QStringList{"ไม่พบ visit number  !"}) << window.toStdString();
        EXPECT_TRUE(opened.isEmpty());

        CurrentVN = visit;
        CurrentHN = "000012345";
        prompts.clear();
        click();
        EXPECT_TRUE(prompts.shown().isEmpty());
        // The window is given the current vn and hn.
        EXPECT_EQ(opened, QStringList{window + " " + visit + " 000012345"});
    }

    // showing the rabies page opens the report at once, and says nothing without a visit
    opened.clear();
    // CurrentVN and CurrentHN are still set from the last loop pass, so showing the tab opens the
    // rabies report with them.
    rabies.cxTabSheet7Show();
    EXPECT_EQ(opened, QStringList{"rabies_36_f " + visit + " 000012345"});
    CurrentVN.clear();
    opened.clear();
    // With no visit, showing the tab opens nothing and shows no message.
    rabies.cxTabSheet7Show();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(VisitPages, SwitchingOffThePageOnShowMakesTheFirstEnabledPageCurrentAndOpensNothing)
{
    auto w = startWindow();
    QTabWidget* pages = w->ui->cxPageControl1;
    // the tabs would step to their nearest enabled neighbour: the rabies page, past the history page
    show(*w, w->ui->cxTabSheet8);
    db().exec("update sys_var set sys_value = 'N' where sys_name = 'ulo_psychiatry'");
    // Timer_settingTimer applies the ulo_ switches read from sys_var. The current page is switched
    // off, so the first enabled page, cxTabSheet2, becomes current.
    w->Timer_settingTimer();
    EXPECT_EQ(pages->currentWidget(), w->ui->cxTabSheet2);
    EXPECT_TRUE(opened.isEmpty()) << opened.join('\n').toStdString();

    // Turning cxTabSheet2 off as well makes the clinic page, cxTabSheet3, the first enabled page.
    db().exec("update sys_var set sys_value = 'N' where sys_name = 'ulo_special_pp'");
    w->Timer_settingTimer();
    EXPECT_EQ(pages->currentWidget(), w->ui->cxTabSheet3);
    EXPECT_TRUE(w->clinicAnonymousPage()->isEnabled()); // shown as when chosen: its record is loaded
    EXPECT_TRUE(w->clinicAnonymousPage()->wx_opdscreen_clinic_anonymous_cds.active());

    // the rabies page left alone: current, and its window waits for its button
    db().exec("update sys_var set sys_value = if(sys_name = 'ulo_emergency', 'Y', 'N') where sys_name like 'ulo\\_%'");
    w->Timer_settingTimer();
    // Every switch is set back on in the database, but this is applied only at the next timer
    // call.
    db().exec("update sys_var set sys_value = 'Y' where sys_name like 'ulo\\_%'");
    // Becoming current through the switches does not run the rabies page's show handler, so no
    // report opens.
    EXPECT_EQ(pages->currentWidget(), w->ui->cxTabSheet7);
    EXPECT_TRUE(opened.isEmpty()) << opened.join('\n').toStdString();
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join('\n').toStdString();

    // switched on again, the page on show stays
    w->Timer_settingTimer();
    EXPECT_EQ(pages->currentWidget(), w->ui->cxTabSheet7);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(VisitPages, ThePagesOpenTheRealWindowsWithTheirOpenersValues)
{
    auto w = startWindow();
    // All openers are restored, so the real dialogs are built and handed their values.
    startWindowOpeners() = m_savedOpeners;
    QStringList seen;
    // Records the dialog's class plus the values each window type received, then rejects the
    // dialog so it closes at once.
    const auto record = [&seen](QDialog& d) {
        QString text = d.metaObject()->className();
        if (auto* r = qobject_cast<Trabies_36_f*>(&d))
            text += " " + r->fvn + " " + r->fhn;
        else if (auto* c = qobject_cast<Tcgi_s_f*>(&d))
            text += " " + c->fvn + " " + c->fhn;
        else if (auto* s = qobject_cast<Tsmi_v_f*>(&d))
            text += " " + s->fvn + " " + s->fhn;
        else if (auto* l = qobject_cast<Tpsy_assessment_strain_list_f*>(&d))
            text += " " + l->fvn + " " + l->fhn;
        else if (auto* b = qobject_cast<Tperson_wbc_service_f*>(&d))
            text += " " + b->fan + " " + b->fvn + " " + b->fhn;
        else if (auto* a = qobject_cast<Tperson_anc_service_f*>(&d))
            text += QString(" %1 %2").arg(a->FPersonID).arg(a->FPersonANCID);
        seen << text;
        return int(QDialog::Rejected);
    };
    // Four answers: the rabies report opened by showing its tab, and the three psychiatry buttons.
    for (int i = 0; i < 4; ++i)
        prompts.onModal(record);
    show(*w, w->ui->cxTabSheet7);
    w->psychiatryPage()->cxButton22Click();
    w->psychiatryPage()->cxButton23Click();
    w->psychiatryPage()->cxButton26Click();

    // Admitted visit, so both register buttons are enabled once the tab is shown.
    CurrentVN = "691210064500";
    AccountsPage& accounts = *w->accountsPage();
    accounts.cxTabSheet6Show();
    // Two more answers for the WBC and ANC windows, chosen through the hns 000012349 and
    // 000012348.
    prompts.onModal(record).onModal(record);
    CurrentHN = "000012349";
    accounts.cxButton18Click();
    CurrentHN = "000012348";
    accounts.cxButton24Click();
    EXPECT_EQ(seen, (QStringList{"Trabies_36_f " + visit + " 000012345", "Tcgi_s_f " + visit + " 000012345",
                                 "Tsmi_v_f " + visit + " 000012345",
                                 "Tpsy_assessment_strain_list_f " + visit + " 000012345",
                                 "Tperson_wbc_service_f 690000012 691210064500 000012349",
                                 "Tperson_anc_service_f 1 1"}));
    // Every queued answer was used, so each of the six windows opened exactly once.
    EXPECT_TRUE(prompts.exhausted());
}

// ---- history --------------------------------------------------------------------------------------------------

TEST_F(VisitPages, TheHistoryPageShowsTheVisitsHpiAndCannotBeOpened)
{
    auto w = startWindow();
    // The history tab is visible because its switch is on, yet it is disabled.
    const int tab = w->ui->cxPageControl1->indexOf(w->ui->cxTabSheet9);
    EXPECT_TRUE(w->ui->cxPageControl1->isTabVisible(tab)); // its switch is on in the demo
    EXPECT_FALSE(w->ui->cxPageControl1->isTabEnabled(tab));
    HistoryPage& page = *w->historyPage();
    EXPECT_FALSE(page.ScreenPageControl()->isEnabled());

    // its tab looks as a tab that cannot be opened, not as the ones beside it
    QTabBar* bar = w->ui->cxPageControl1->tabBar();
    // Grabs the tab's own rectangle from the tab bar, so the disabled and enabled looks can be
    // compared.
    const auto looks = [bar, tab] { return bar->grab(bar->tabRect(tab)).toImage(); };
    const QImage disabled = looks();
    // The tab is enabled only for the grab and disabled again straight after.
    w->ui->cxPageControl1->setTabEnabled(tab, true);
    const QImage enabled = looks();
    w->ui->cxPageControl1->setTabEnabled(tab, false);
    EXPECT_NE(disabled, enabled);
    // A click on the disabled tab must not make it current.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    EXPECT_NE(w->ui->cxPageControl1->currentIndex(), tab);

    // The visit has no opdscreen row (SetUp deleted it), so showing the page leaves the memo's
    // text alone.
    page.ScreenHPIMemo()->setPlainText("kept");
    page.cxTabSheet9Show();
    EXPECT_EQ(page.ScreenHPIMemo()->toPlainText(), "kept"); // the visit has no screening row
    // Once a screening row exists, showing the page loads its hpi into the memo, the leading '|'
    // and line break included.
    db().exec("insert into opdscreen (vn, hn, hpi) values ('" + visit + "', '000012345', '|ไข้ 2 วัน\nไอ')");
    page.cxTabSheet9Show();
    EXPECT_EQ(page.ScreenHPIMemo()->toPlainText(), "|ไข้ 2 วัน\nไอ");
}

TEST_F(VisitPages, ProtectedHistoryLinesAreReadOnlyOnlyWhileTheSwitchIsOn)
{
    auto w = startWindow();
    HistoryPage& page = *w->historyPage();
    QPlainTextEdit* memo = page.ScreenHPIMemo();
    // A line that starts with '|' is a protected line.
    memo->setPlainText("|บันทึกของพยาบาลเวร\nไอ 3 วัน");
    // Puts the caret at the start of the given block, so click and key handlers see it on that
    // line.
    const auto caretOnLine = [memo](int line) {
        QTextCursor cursor(memo->document()->findBlockByNumber(line));
        memo->setTextCursor(cursor);
    };
    // Each pass runs with NoNurseEditOtherUserCC off, then on. The memo turns read-only on a
    // protected line only while the switch is on.
    for (bool protection : {false, true}) {
        NoNurseEditOtherUserCC = protection;
        caretOnLine(0);
        page.ScreenHPIMemoClick();
        EXPECT_EQ(memo->isReadOnly(), protection);
        caretOnLine(1);
        // Moving down to an unprotected line makes the memo editable again in both passes; the
        // handler returns false for this key.
        EXPECT_FALSE(page.ScreenHPIMemoKeyUp(Qt::Key_Down, Qt::NoModifier));
        EXPECT_FALSE(memo->isReadOnly());
        caretOnLine(0);
        page.ScreenHPIMemoKeyUp(Qt::Key_Up, Qt::NoModifier);
        EXPECT_EQ(memo->isReadOnly(), protection);
        if (protection) { // the caret still moves by the keyboard
            // Read-only keeps keyboard selection, so the caret can still leave the protected line.
            EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        }
    }

    // Enter moves on to "บันทึก ทั้งหมด"; Shift+Enter stays
    EXPECT_FALSE(page.ScreenHPIMemoKeyUp(Qt::Key_Return, Qt::ShiftModifier));
    EXPECT_NE(w->focusWidget(), w->ui->cxButton16);
    // Plain Enter returns true and moves focus to the save-all.
    EXPECT_TRUE(page.ScreenHPIMemoKeyUp(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(w->focusWidget(), w->ui->cxButton16);

    // entering the memo asks for the Thai layout and makes room below a protected last line
    SwitchKeyboardLayout("ENGLISH");
    memo->setPlainText("ไอ 3 วัน\n|บันทึกของพยาบาลเวร");
    // The last line is protected, so entering the memo appends an empty line that can be typed in.
    page.ScreenHPIMemoEnter();
    EXPECT_EQ(memo->toPlainText(), "ไอ 3 วัน\n|บันทึกของพยาบาลเวร\n");
    EXPECT_EQ(RequestedKeyboardLayout(), KeyboardLayout::Thai);
    // A second entry adds no further line, because the last line is no longer protected.
    page.ScreenHPIMemoEnter();
    EXPECT_EQ(memo->blockCount(), 3);
}

TEST_F(VisitPages, EnterInTheHistorySearchBoxAddsItsTextOnce)
{
    auto w = startWindow();
    HistoryPage& page = *w->historyPage();
    QLineEdit* box = page.ScreenHPISearchEdit();
    page.ScreenHPIMemo()->setPlainText("ไอ มีเสมหะ 3 วัน");
    // The first text is appended. The second is already in the memo, and the third repeats the
    // first, so neither is added again. Each Return clears the box and returns true.
    for (const char* text : {"ไข้สูง หนาวสั่น", "ไอ มีเสมหะ 3 วัน", "ไข้สูง หนาวสั่น"}) {
        box->setText(text);
        EXPECT_TRUE(page.ScreenHPISearchEditKeyUp(Qt::Key_Return));
        EXPECT_EQ(box->text(), "");
    }
    EXPECT_EQ(page.ScreenHPIMemo()->toPlainText(), "ไอ มีเสมหะ 3 วัน\nไข้สูง หนาวสั่น");

    // Blank text adds nothing and shows nothing; Enter only moves focus to the save-all.
    box->setText("   ");
    page.ScreenHPISearchEditKeyUp(Qt::Key_Enter);
    EXPECT_EQ(w->focusWidget(), w->ui->cxButton16);
    EXPECT_EQ(page.ScreenHPIMemo()->toPlainText(), "ไอ มีเสมหะ 3 วัน\nไข้สูง หนาวสั่น");
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(VisitPages, AShortUnknownSearchTextOpensTheKeptFindDialog)
{
    // Row 900 is stored as the exact HPI phrase, used as the third no-dialog case.
    db().exec("delete from history_list where history_list_id = 900;"
              "insert into history_list (history_list_id, history_list_name, history_section)"
              " values (900, 'ไอ', 'HPI')");
    auto w = startWindow();
    HistoryPage& page = *w->historyPage();
    QLineEdit* box = page.ScreenHPISearchEdit();

    // no dialog: Escape, five characters or more, an exact HPI phrase
    for (const auto& [text, key] : {std::pair{QString("ไข"), int(Qt::Key_Escape)}, std::pair{QString("ไข้สูง"), int(Qt::Key_A)},
                                    std::pair{QString("ไอ"), int(Qt::Key_A)}}) {
        box->setText(text);
        EXPECT_FALSE(page.ScreenHPISearchEditKeyUp(key)) << text.toStdString();
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(FindAllItemDialog, nullptr);

    TFindAllItemDialog* first = nullptr;
    // The dialog is given the box's text, the box as its parent, and the box's font and height.
    // The box is read-only while the dialog is open. Accepting hands back FResultTExt.
    prompts.onModal([&](QDialog& d) {
        auto& dialog = static_cast<TFindAllItemDialog&>(d);
        first = &dialog;
        EXPECT_EQ(dialog.fstext, "ไข");
        EXPECT_EQ(dialog.FMode, 73);
        EXPECT_EQ(dialog.aParent, box);
        EXPECT_EQ(dialog.FFieldWidth, 50);
        EXPECT_EQ(dialog.SearChEdit()->font().family(), box->font().family());
        EXPECT_EQ(dialog.Panel1()->height(), box->height());
        EXPECT_TRUE(box->isReadOnly());
        dialog.FResultTExt = "ไข้ 2 วัน";
        return int(QDialog::Accepted);
    });
    box->setText("ไข");
    // A short text with no exact match opens the dialog; its result replaces the box's text and
    // the box takes input again.
    EXPECT_TRUE(page.ScreenHPISearchEditKeyUp(Qt::Key_Backspace));
    EXPECT_EQ(box->text(), "ไข้ 2 วัน");
    EXPECT_FALSE(box->isReadOnly());
    // The dialog is kept in the global for the next search, not deleted.
    EXPECT_EQ(FindAllItemDialog, first);

    // the kept dialog serves again; Cancel leaves the box as it is, and the box may be empty
    prompts.onModal([&](QDialog& d) {
        EXPECT_EQ(&d, first);
        EXPECT_EQ(static_cast<TFindAllItemDialog&>(d).fstext, "");
        return int(QDialog::Rejected);
    });
    box->clear();
    // Rejecting leaves the empty box as it was.
    page.ScreenHPISearchEditKeyUp(Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "");

    // a dialog that fails is dropped without a word, and the box takes input again
    prompts.onModal([](QDialog&) -> int { throw std::runtime_error("no display"); });
    box->setText("ปวด");
    page.ScreenHPISearchEditKeyUp(Qt::Key_A);
    // The failed dialog is deleted and the global cleared, no error is shown, and the box is
    // editable with its text unchanged.
    EXPECT_EQ(FindAllItemDialog, nullptr);
    EXPECT_TRUE(prompts.errors().isEmpty());
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(box->text(), "ปวด");
}
