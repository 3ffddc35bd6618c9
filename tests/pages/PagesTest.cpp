// The main window's record pages against the sandbox server loaded with the demo hospital: the BeforePost rules
// of new rows, the checks of the SPECIAL PP page, adding a row, the service date from a visit, the community
// windows, the ICF and functional pages with their delete, and "บันทึก ทั้งหมด" with and without refused rows.
// The window is brought up by its own start-up handlers, called in the order their timers fire.
#include "app/SaveAll.h"
#include "app/StartWindows.h"
#include "app/pages/CommunityServicePage.h"
#include "app/pages/FunctionalPage.h"
#include "app/pages/IcfStatusPage.h"
#include "app/pages/SpecialPPPage.h"
#include "app/pages/VisitRecord.h"
#include "app/start_u.h"
#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "dataset/Error.h"
#include "lookup/VNSelectU.h"
#include "mysql/Connection.h"
#include "support/ConnectOptionsFor.h"
#include "support/MainWindowTest.h"
#include "support/ExpectThrow.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"
#include "ui_start_f.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"
#include "widgets/DataSetModel.h"
#include "widgets/DateEdit.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

using dataset::ClientDataSet;
using testsupport::MainWindowTest;

class RecordPages : public MainWindowTest {
protected:
    // How many transactions of this test's database wait for a lock (the other suites share the server and wait
    // for locks of their own).
    static constexpr const char* waitingHere =
        "select count(*) from information_schema.innodb_trx t join information_schema.processlist p"
        " on p.id = t.trx_mysql_thread_id where t.trx_state = 'LOCK WAIT' and p.db = database()";

    // Returns once a transaction of the server waits for a lock (or after a bounded number of looks, should none
    // ever wait): the other computer's next step must come while this computer's save waits for it.
    static void untilASaveWaits()
    {
        for (int look = 0; look < 5000; ++look)
            if (db().scalar(waitingHere)
                != "0")
                return;
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // the tick-list windows only say that they were opened
        using Opener = StartWindowOpeners::Window StartWindowOpeners::*;
        const std::pair<Opener, QString> windows[] = {
            {&StartWindowOpeners::Special_pp_edit_f, "Special_pp_edit_f"},
            {&StartWindowOpeners::Special_pp_edit_2_f, "Special_pp_edit_2_f"},
            {&StartWindowOpeners::Special_pp_edit_3_f, "Special_pp_edit_3_f"},
            {&StartWindowOpeners::Special_pp_edit_4_f, "Special_pp_edit_4_f"},
            {&StartWindowOpeners::Special_pp_edit_5_f, "Special_pp_edit_5_f"},
            {&StartWindowOpeners::Special_pp_edit_6_f, "Special_pp_edit_6_f"},
            {&StartWindowOpeners::ovst_community_service_edit_f, "ovst_community_service_edit_f"},
            {&StartWindowOpeners::ovst_community_service_edit_2_f, "ovst_community_service_edit_2_f"}};
        for (const auto& [opener, name] : windows)
            startWindowOpeners().*opener = [this, name] { opened << name; };

        db().exec("drop trigger if exists keep_icf; drop trigger if exists record_only;"
                  "delete from ovst where vn like '691213%';" // the new visits of the tests of saves at once
                  "delete from pp_special where pp_special_id > 1; delete from ovst_community_service;"
                  "delete from ovst_icf; delete from ovst_functional;"
                  "update serial set serial_no = 1 where name = 'pp_special_id';"
                  "update serial set serial_no = 0 where name in ('ovst_community_service_id', 'ovst_icf_id',"
                  " 'ovst_functional_id');"
                  "delete from sys_var where sys_name = 'vn_online_for_wxhos';"
                  "insert into sys_var (sys_name, sys_value) values ('vn_online_for_wxhos', '" + visit + "')");
    }

    template <typename Button = QAbstractButton>
    static Button* button(QWidget* page, const char* name)
    {
        auto* b = page->findChild<Button*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
};

// ---- SPECIAL PP ---------------------------------------------------------------------------------------------------

TEST_F(RecordPages, ANewSpecialRowTakesItsKeyAndTheBoxesAtPostTime)
{
    auto w = startWindow();
    SpecialPPPage& page = *w->specialPPPage();
    EXPECT_EQ(page.cxLookupComboBox1()->text(), "นางสาวพรทิพย์ ศรีสุข");
    EXPECT_EQ(page.cxLookupComboBox2()->text(), "ในสถานบริการ");
    EXPECT_TRUE(page.isEnabled());

    // a tick-list window inserts, sets what it sets (its own key too) and posts
    ClientDataSet& ds = w->pp_special_cds;
    ds.insert();
    ds.fieldByName(u"pp_special_id").setAsInteger(500);
    ds.fieldByName(u"hn").setAsString("000012345");
    ds.fieldByName(u"pp_special_type_id").setAsInteger(3);
    ds.fieldByName(u"doctor").setAsString("0003");
    ds.post();
    EXPECT_EQ(ds.fieldByName(u"pp_special_id").asInteger(), 2);
    EXPECT_EQ(counter("pp_special_id"), "2");
    EXPECT_EQ(ds.fieldByName(u"vn").asString(), visit);
    EXPECT_EQ(ds.fieldByName(u"dest_hospcode").asString(), "99901");
    EXPECT_EQ(ds.fieldByName(u"doctor").asString(), "0001");
    EXPECT_EQ(ds.fieldByName(u"pp_special_service_place_type_id").asInteger(), 1);
    EXPECT_EQ(ds.fieldByName(u"entry_datetime").asDateTime(), startTime);
    EXPECT_EQ(ds.fieldByName(u"pp_special_type_id").asInteger(), 3);

    // boxes changed afterwards reach only rows posted later
    page.cxLookupComboBox1()->setEditValue("0002");
    page.cxLookupComboBox2()->setEditValue(2);
    page.cxDateEdit1()->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    ds.insert();
    ds.fieldByName(u"pp_special_type_id").setAsInteger(4);
    ds.post();
    ds.locate("pp_special_id", {2});
    ds.edit();
    ds.fieldByName(u"pp_special_type_id").setAsInteger(5);
    ds.post(); // an edit keeps its key and values
    EXPECT_EQ(counter("pp_special_id"), "3");

    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(rows("select pp_special_id, vn, hn, pp_special_type_id, doctor, pp_special_service_place_type_id,"
                   " entry_datetime, dest_hospcode from pp_special where vn = '" + visit + "' order by 1"),
              (QStringList{"2|691212091530|000012345|5|0001|1|2026-12-12 09:20:05|99901",
                           "3|691212091530|000012345|4|0002|2|2026-12-01 08:00:00|99901"}));
}

TEST_F(RecordPages, ARowAddedInTheGridGetsTheVisitsHn)
{
    auto w = startWindow();
    widgets::DataGrid* grid = w->specialPPPage()->cxGrid1();
    widgets::DataSetModel& model = *grid->model();
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Insert);
    ASSERT_EQ(w->pp_special_cds.state(), ClientDataSet::State::Insert);
    // what the look-up editor of "งานที่ให้บริการ" writes when the user picks a type
    ASSERT_TRUE(model.setData(model.index(0, model.columnOf("งานที่ให้บริการ")), 6));
    QTest::mouseClick(grid->navigator()->button(widgets::DataNavigator::Button::Post), Qt::LeftButton);
    ASSERT_EQ(w->pp_special_cds.state(), ClientDataSet::State::Browse);

    EXPECT_EQ(model.cellText(0, model.columnOf("ลำดับ")), "2");
    EXPECT_EQ(model.cellText(0, model.columnOf("รหัสหน่วยงาน")), "99901");
    EXPECT_EQ(model.cellText(0, model.columnOf("งานที่ให้บริการ")), "ประเมินความเสี่ยงการหกล้มในผู้สูงอายุ");
    EXPECT_EQ(model.cellText(0, model.columnOf("สถานที่")), "ในสถานบริการ");
    EXPECT_EQ(model.cellText(0, model.columnOf("เจ้าหน้าที่")), "นางสาวพรทิพย์ ศรีสุข");
    EXPECT_EQ(grid->footerText("pp_special_type_id"), "1");
    EXPECT_EQ(w->pp_special_cds.fieldByName(u"hn").asString(), "000012345");
}

TEST_F(RecordPages, TheChecksOfTheEntryBoxesInTheirOrder)
{
    struct Case {
        const char* name;
        QString staff;          // the edit value given to the staff box
        QVariant place;
        QVariant type;
        bool date;
        QString addMessage;     // of "เพิ่มรายการ"; empty: the row is added
        QString windowMessage;  // of the picture buttons, which need no service type; empty: the window opens
    };
    const QString staff = "invalid เจ้าหน้าที่ !", place = "invalid  สถานที่  !",
                  type = "invalid  การให้บริการ  !", date = "invalid  วันที่ให้บริการ  !";
    const Case cases[] = {
        {"all filled", "0001", 1, 2, true, "", ""},
        {"staff empty", "", 1, 2, true, staff, staff},
        {"staff of no list entry", "no_user", 1, 2, true, staff, staff},
        {"staff and date empty", "", 1, 2, false, staff, staff},
        {"place empty", "0001", {}, 2, true, place, place},
        {"service type empty", "0001", 1, {}, true, type, ""},
        {"type and date empty", "0001", 1, {}, false, type, date},
        {"date empty", "0001", 1, 2, false, date, date},
    };
    auto w = startWindow();
    SpecialPPPage& page = *w->specialPPPage();
    const std::pair<const char*, const char*> windows[] = {
        {"cxButton4", "Special_pp_edit_f"},    {"cxButton7", "Special_pp_edit_2_f"},
        {"cxButton11", "Special_pp_edit_3_f"}, {"cxButton12", "Special_pp_edit_4_f"},
        {"cxButton17", "Special_pp_edit_5_f"}, {"cxButton19", "Special_pp_edit_6_f"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.cxLookupComboBox1()->setEditValue(c.staff.isEmpty() ? QVariant() : QVariant(c.staff));
        page.cxLookupComboBox2()->setEditValue(c.place);
        page.cxLookupComboBox3()->setEditValue(c.type);
        page.cxDateEdit1()->setDateTime(c.date ? std::optional(startTime) : std::nullopt);

        prompts.clear();
        const int before = w->pp_special_cds.recordCount();
        QTest::mouseClick(button(&page, "cxButton5"), Qt::LeftButton);
        const auto said = [](const QString& message) {
            return message.isEmpty() ? QStringList() : QStringList{message};
        };
        EXPECT_EQ(prompts.messages(), said(c.addMessage));
        EXPECT_EQ(w->pp_special_cds.recordCount(), before + (c.addMessage.isEmpty() ? 1 : 0));

        for (const auto& [name, window] : windows) {
            prompts.clear();
            opened.clear();
            QTest::mouseClick(button(&page, name), Qt::LeftButton);
            EXPECT_EQ(opened, c.windowMessage.isEmpty() ? QStringList{window} : QStringList()) << name;
            EXPECT_EQ(prompts.messages(), said(c.windowMessage)) << name;
        }
    }
    EXPECT_EQ(button<QToolButton>(&page, "cxButton11")->toolTip(), "คัดกรองบุหรี่");
}

TEST_F(RecordPages, AddingTheSameTypeTwiceWithTheButtonAndWithEnter)
{
    auto w = startWindow();
    SpecialPPPage& page = *w->specialPPPage();
    page.cxLookupComboBox3()->setEditValue(1);
    page.cxButton5Click();
    page.cxLookupComboBox3()->setFocus();
    QTest::keyClick(page.cxLookupComboBox3(), Qt::Key_Return);
    ClientDataSet& ds = w->pp_special_cds;
    ASSERT_EQ(ds.recordCount(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        ds.setRecNo(row + 1);
        EXPECT_EQ(ds.fieldByName(u"pp_special_type_id").asInteger(), 1);
        EXPECT_EQ(ds.fieldByName(u"hn").asString(), "000012345");
        EXPECT_EQ(ds.fieldByName(u"vn").asString(), visit);
    }
    EXPECT_EQ(counter("pp_special_id"), "3");
    EXPECT_EQ(db().scalar("select count(*) from pp_special where vn = '" + visit + "'"), "0"); // nothing written yet
}

TEST_F(RecordPages, TheServiceDateComesFromAVisitConfirmedWithOk)
{
    auto w = startWindow();
    SpecialPPPage& page = *w->specialPPPage();
    // Cancel after moving to an older visit changes nothing
    prompts.onModal([](QDialog& d) {
        auto& picker = static_cast<TVNSelectForm&>(d);
        picker.FormShow();
        EXPECT_EQ(picker.fHN_, "000012345");
        picker.Vcds.setRecNo(2);
        picker.SeSkinButton1Click();
        return d.result();
    });
    page.cxButton25Click();
    EXPECT_EQ(page.cxDateEdit1()->dateTime(), startTime);

    // OK on an older visit, once the picker lets other days through
    prompts.onModal([](QDialog& d) {
        auto& picker = static_cast<TVNSelectForm&>(d);
        picker.FormShow();
        picker.Vcds.setRecNo(2);
        picker.VisitInDayCheck()->setChecked(false);
        picker.SeSkinButton2Click();
        return d.result();
    });
    QTest::mouseClick(button(&page, "cxButton25"), Qt::LeftButton);
    EXPECT_EQ(page.cxDateEdit1()->dateTime(), QDateTime(QDate(2026, 11, 10), QTime(0, 0)));
    EXPECT_EQ(prompts.shown(), (QStringList{"modal:VNSelectForm", "modal:VNSelectForm"}));
}

TEST_F(RecordPages, EscInAGridCancelsTheRowBeingEnteredBeforeItEndsTheProgram)
{
    auto w = startWindow();
    QApplication::setActiveWindow(w.get());
    SpecialPPPage& pp = *w->specialPPPage();
    ClientDataSet& ds = w->pp_special_cds;
    pp.cxLookupComboBox3()->setEditValue(2);
    pp.cxButton5Click(); // waits for "บันทึก ทั้งหมด"
    pp.cxGrid1()->navigator()->press(widgets::DataNavigator::Button::Insert);
    ASSERT_EQ(ds.state(), ClientDataSet::State::Insert);
    widgets::GridView* view = pp.cxGrid1()->view();
    view->setFocus();

    // the grid's key: the new row goes, the program and the waiting row stay ("ปิด [Esc]" shows that its
    // shortcut fired by being held down until its click)
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(w->ui->cxButton3->isDown());
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(ds.recordCount(), 1);

    // nothing being entered: Esc is "ปิด [Esc]"
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(w->ui->cxButton3->isDown());
}

// ---- COMUNITY SERVICE ---------------------------------------------------------------------------------------------

TEST_F(RecordPages, ACommunityRowTakesAKeyOnlyWhenNew)
{
    db().exec("insert into ovst_community_service (ovst_community_service_id, vn, ovst_community_service_type_id,"
              " doctor, entry_datetime) values (40, '" + visit + "', 2, '0002', '2026-12-12 08:00:00')");
    auto w = startWindow();
    CommunityServicePage& page = *w->communityServicePage();
    EXPECT_EQ(page.cxLookupComboBox4()->text(), "นางสาวพรทิพย์ ศรีสุข");
    ClientDataSet& ds = w->ovst_community_service_cds;
    ASSERT_EQ(ds.state(), ClientDataSet::State::Edit); // the start-up leaves the stored row in edit

    ds.fieldByName(u"ovst_community_service_type_id").setAsInteger(3);
    ds.post();
    EXPECT_EQ(ds.fieldByName(u"ovst_community_service_id").asInteger(), 40);
    EXPECT_EQ(ds.fieldByName(u"entry_datetime").asDateTime(), startTime);
    EXPECT_EQ(counter("ovst_community_service_id"), "0");

    // a community window posts a new row of its own
    ds.insert();
    ds.fieldByName(u"ovst_community_service_id").setAsInteger(900);
    ds.fieldByName(u"doctor").setAsString("0003");
    ds.fieldByName(u"ovst_community_service_type_id").setAsInteger(5);
    ds.fieldByName(u"entry_datetime").setAsDateTime(QDateTime(QDate(2026, 1, 1), QTime(1, 0)));
    ds.post();
    EXPECT_EQ(counter("ovst_community_service_id"), "1");

    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(rows("select ovst_community_service_id, vn, ovst_community_service_type_id, doctor, entry_datetime"
                   " from ovst_community_service order by 1"),
              (QStringList{"1|691212091530|5|0003|2026-12-12 09:20:05",
                           "40|691212091530|3|0002|2026-12-12 09:20:05"}));
    EXPECT_EQ(page.cxGrid2()->model()->cellText(1, 0), "2"); // "ลำดับ" counts the rows shown
}

TEST_F(RecordPages, TheCommunityWindowsKeepARowTypedInTheGridAndDropAnUntouchedOne)
{
    auto w = startWindow();
    CommunityServicePage& page = *w->communityServicePage();
    ClientDataSet& ds = w->ovst_community_service_cds;
    ASSERT_EQ(ds.state(), ClientDataSet::State::Insert);
    ds.fieldByName(u"ovst_community_service_type_id").setAsInteger(1); // typed in the grid, not posted
    page.cxLookupComboBox4()->setEditValue(QVariant()); // no staff check here
    show(*w, w->ui->cxTabSheet1);
    QTest::mouseClick(button(&page, "cxButton13"), Qt::LeftButton);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName(u"ovst_community_service_type_id").asInteger(), 1);
    EXPECT_EQ(ds.fieldByName(u"ovst_community_service_id").asInteger(), 1);

    // a new row left empty is dropped, and uses up no number
    ds.append();
    QTest::mouseClick(button(&page, "cxButton20"), Qt::LeftButton);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(counter("ovst_community_service_id"), "1");
    EXPECT_EQ(opened, (QStringList{"ovst_community_service_edit_f", "ovst_community_service_edit_2_f"}));
    EXPECT_EQ(prompts.shown(), QStringList());
    EXPECT_EQ(button(&page, "cxButton20")->toolTip(), "หมวดมาตรฐาน");

    page.cxLookupComboBox4()->setEditValue("0002");
    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(rows("select ovst_community_service_id, ovst_community_service_type_id from ovst_community_service"),
              QStringList{"1|1"});
}

// ---- ICF and functional pages -----------------------------------------------------------------------------------

namespace {

// The two assessment pages, told apart by their controls.
struct Assessment {
    const char* table;
    QWidget* (*sheet)(Tstart_f&);
    ClientDataSet& (*data)(Tstart_f&);
    widgets::DBLookupComboBox* (*kind)(Tstart_f&);     // the box that decides whether the page is saved
    void (*remove)(Tstart_f&);
    const char* deleteButton;
};

const Assessment assessments[] = {
    {"ovst_icf", [](Tstart_f& w) -> QWidget* { return w.ui->cxTabSheet4; },
     [](Tstart_f& w) -> ClientDataSet& { return w.ovst_icf_cds; },
     [](Tstart_f& w) { return w.icfStatusPage()->cxDBLookupComboBox2(); },
     [](Tstart_f& w) { w.icfStatusPage()->cxButton9Click(); }, "cxButton9"},
    {"ovst_functional", [](Tstart_f& w) -> QWidget* { return w.ui->cxTabSheet5; },
     [](Tstart_f& w) -> ClientDataSet& { return w.ovst_functional_cds; },
     [](Tstart_f& w) { return w.functionalPage()->cxDBLookupComboBox4(); },
     [](Tstart_f& w) { w.functionalPage()->cxButton15Click(); }, "cxButton15"},
};

// Shows the assessment's page and chooses the first entry of the box that decides whether the page is saved.
void fillIn(Tstart_f& w, const Assessment& a)
{
    w.ui->cxPageControl1->setCurrentWidget(a.sheet(w));
    a.kind(w)->setFocus();
    QTest::keyClick(a.kind(w), Qt::Key_Down);
}

} // namespace

TEST_F(RecordPages, AnAssessmentShownAgainKeepsWhatIsNotSavedAndTakesItsKeyWhenPosted)
{
    for (const Assessment& a : assessments) {
        SCOPED_TRACE(a.table);
        auto w = startWindow();
        ClientDataSet& ds = a.data(*w);
        show(*w, a.sheet(*w));
        ASSERT_EQ(ds.state(), ClientDataSet::State::Insert);
        EXPECT_EQ(ds.fieldByName(u"vn").asString(), visit);
        EXPECT_EQ(ds.fieldByName(u"doctor").asString(), "0001");
        EXPECT_EQ(ds.fieldByName(u"entry_datetime").asDateTime(), startTime);

        // an untouched page shown again: a new pending row, and no counter number used up
        show(*w, w->ui->cxTabSheet2);
        show(*w, a.sheet(*w));
        EXPECT_EQ(counter(QString(a.table) + "_id"), "0");
        ASSERT_TRUE(SaveAll(*w)); // nothing chosen: the page is not saved
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + a.table), "0");

        // the user picks the first entry; leaving and coming back keeps the choice
        widgets::DBLookupComboBox* kind = a.kind(*w);
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        ASSERT_FALSE(kind->text().isEmpty());
        show(*w, w->ui->cxTabSheet2);
        show(*w, a.sheet(*w));
        EXPECT_EQ(kind->editValue().toInt(), 1);
        EXPECT_EQ(counter(QString(a.table) + "_id"), "0");

        ASSERT_TRUE(SaveAll(*w));
        EXPECT_EQ(rows(QString("select %1_id, vn, %1_type_id, doctor, entry_datetime from %1").arg(a.table)),
                  QStringList{"1|691212091530|1|0001|2026-12-12 09:20:05"});
        EXPECT_EQ(ds.changeCount(), 0);
    }
}

TEST_F(RecordPages, TheFunctionalScoreAndDependenceAreSavedWithTheMethod)
{
    auto w = startWindow();
    FunctionalPage& page = *w->functionalPage();
    show(*w, w->ui->cxTabSheet5);
    page.cxDBSpinEdit1()->setFocus();
    QTest::keyClicks(page.cxDBSpinEdit1(), "85");
    QTest::keyClick(page.cxDBSpinEdit1(), Qt::Key_Return);
    page.cxDBLookupComboBox5()->setFocus();
    QTest::keyClick(page.cxDBLookupComboBox5(), Qt::Key_Down);
    EXPECT_FALSE(SaveAll(*w)); // no method chosen yet: not saved, still waiting
    EXPECT_EQ(db().scalar("select count(*) from ovst_functional"), "0");
    EXPECT_EQ(prompts.messages(),
              QStringList{"ยังไม่ได้บันทึก\nการตรวจประเมินความบกพร่องทางสุขภาพ: ยังไม่ได้เลือก วิธีประเมิน"});

    page.cxDBLookupComboBox4()->setFocus();
    QTest::keyClick(page.cxDBLookupComboBox4(), Qt::Key_Down);
    QTest::keyClick(page.cxDBLookupComboBox4(), Qt::Key_Down);
    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(rows("select ovst_functional_type_id, ovst_functional_score, ovst_functional_dependent_type_id"
                   " from ovst_functional"),
              QStringList{"2|85|1"});
}

TEST_F(RecordPages, SaveAllNamesTheAssessmentsItLeftPendingAndWritesTheRest)
{
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet4);
    w->icfStatusPage()->cxDBLookupComboBox3()->setFocus(); // a level, but no condition
    QTest::keyClick(w->icfStatusPage()->cxDBLookupComboBox3(), Qt::Key_Down);
    show(*w, w->ui->cxTabSheet5);
    w->functionalPage()->cxDBLookupComboBox5()->setFocus(); // a dependence, but no method
    QTest::keyClick(w->functionalPage()->cxDBLookupComboBox5(), Qt::Key_Down);
    w->pp_special_cds.insert();
    w->pp_special_cds.fieldByName(u"pp_special_type_id").setAsInteger(3);
    w->pp_special_cds.post();

    EXPECT_FALSE(SaveAll(*w));
    EXPECT_EQ(prompts.messages(), QStringList{"ยังไม่ได้บันทึก\n"
                                              "การประเมินสภาวะสุขภาพ: ยังไม่ได้เลือก รหัสสภาวะสุขภาพ\n"
                                              "การตรวจประเมินความบกพร่องทางสุขภาพ: ยังไม่ได้เลือก วิธีประเมิน"});
    EXPECT_EQ(db().scalar("select count(*) from pp_special where vn = '" + visit + "'"), "1");
    EXPECT_EQ(db().scalar("select count(*) from ovst_icf"), "0");
    EXPECT_EQ(db().scalar("select count(*) from ovst_functional"), "0");
    EXPECT_TRUE(HasUnsavedRows(w->ovst_icf_cds));
    EXPECT_TRUE(HasUnsavedRows(w->ovst_functional_cds));

    prompts.clear();
    for (const Assessment& a : assessments) {
        fillIn(*w, a);
    }
    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(prompts.messages(), QStringList());
    EXPECT_EQ(rows("select ovst_icf_type_id, ovst_icf_level_type_id is not null from ovst_icf"), QStringList{"1|1"});
    EXPECT_EQ(rows("select ovst_functional_type_id, ovst_functional_dependent_type_id is not null from ovst_functional"),
              QStringList{"1|1"});
}

TEST_F(RecordPages, AnAssessmentAnotherComputerStoredMeanwhileIsNotAddedAgain)
{
    for (const Assessment& a : assessments) {
        SCOPED_TRACE(a.table);
        db().exec(QString("delete from %1").arg(a.table));
        auto w = startWindow();
        fillIn(*w, a);
        // the other computer saved the visit's assessment after this one showed the page
        db().exec(QString("insert into %1 (%1_id, vn, %1_type_id, doctor) values (90, '%2', 2, '0002')")
                      .arg(a.table, visit));
        EXPECT_FALSE(SaveAll(*w));
        ASSERT_EQ(prompts.errors().size(), 1);
        // named by the page the nurse sees, not by the table
        const QString page = w->ui->cxPageControl1->tabText(w->ui->cxPageControl1->indexOf(a.sheet(*w)));
        EXPECT_EQ(prompts.errors().first(),
                  page + ": ข้อมูลของ visit นี้ถูกบันทึกจากเครื่องอื่นแล้ว จึงไม่บันทึกซ้ำ"
                         " (กด ลบข้อมูล ที่หน้านี้ แล้วเปิดหน้าใหม่เพื่อดูข้อมูลที่บันทึกไว้)");
        EXPECT_EQ(rows(QString("select %1_id from %1").arg(a.table)), QStringList{"90"});
        EXPECT_TRUE(HasUnsavedRows(a.data(*w))); // kept, as a refused row is
        prompts.clear();
    }
}

// "บันทึก ทั้งหมด" writes every page or none: when one page is refused, the rows typed on the others were not
// stored either, and the nurse, who might otherwise close the program on them, is told so with the pages whose
// rows still wait.
TEST_F(RecordPages, ASaveAllRefusedByOnePageSaysThatNothingWasStoredAndWhichPagesWait)
{
    auto w = startWindow();
    fillIn(*w, assessments[0]);
    w->pp_special_cds.insert();
    w->pp_special_cds.fieldByName(u"pp_special_type_id").setAsInteger(3);
    w->pp_special_cds.post();
    db().exec("insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id, doctor) values (90, '" + visit + "', 2, '0002')");

    EXPECT_FALSE(SaveAll(*w));
    EXPECT_EQ(prompts.errors(),
              QStringList{"ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลยทุกหน้า ข้อมูลที่รอบันทึกยังอยู่ครบในหน้า"
                          " \"SPECIAL PP\", \"การประเมินสภาวะสุขภาพ\"\n"
                          "การประเมินสภาวะสุขภาพ: ข้อมูลของ visit นี้ถูกบันทึกจากเครื่องอื่นแล้ว จึงไม่บันทึกซ้ำ"
                          " (กด ลบข้อมูล ที่หน้านี้ แล้วเปิดหน้าใหม่เพื่อดูข้อมูลที่บันทึกไว้)"});
    EXPECT_EQ(db().scalar("select count(*) from pp_special where vn = '" + visit + "'"), "0");
    EXPECT_TRUE(HasUnsavedRows(w->pp_special_cds));

    // once the refused page is dealt with, the next save writes what waited on the other
    w->ovst_icf_cds.cancelUpdates();
    prompts.clear();
    EXPECT_TRUE(SaveAll(*w));
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(rows("select pp_special_type_id from pp_special where vn = '" + visit + "'"), QStringList{"3"});
}

TEST_F(RecordPages, TwoComputersSavingTheVisitsAssessmentAtOnceTakeTurns)
{
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet4);
    w->icfStatusPage()->cxDBLookupComboBox2()->setFocus();
    QTest::keyClick(w->icfStatusPage()->cxDBLookupComboBox2(), Qt::Key_Down);

    // the other computer is in the middle of its own save of the visit: it holds the visit and has added its row
    db().exec("start transaction; select vn from ovst where vn = '" + visit + "' for update;"
              "insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id, doctor) values (90, '" + visit + "', 2, '0002')");
    std::thread other([] {
        untilASaveWaits(); // it commits once this computer's save waits for it
        db().exec("commit");
    });
    const bool saved = SaveAll(*w);
    other.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompts.errors().size(), 1);
    EXPECT_EQ(rows("select ovst_icf_id from ovst_icf"), QStringList{"90"});
}

// Both computers found no assessment of the visit before either added one. The visit's row of ovst is what makes
// them take turns: without its lock both would add theirs, and the server would end one save with a deadlock.
TEST_F(RecordPages, TwoComputersThatBothFoundNoAssessmentNeverBothAddOne)
{
    for (const Assessment& a : assessments) {
        SCOPED_TRACE(a.table);
        db().exec(QString("delete from %1").arg(a.table));
        auto w = startWindow();
        fillIn(*w, a);

        // the other computer is saving the visit's assessment as this program does: it holds the visit, has
        // found none stored, and adds its own once this computer's save is under way
        db().exec(QString("start transaction; select vn from ovst where vn = '%1' for update;"
                          "select vn from %2 where vn = '%1'")
                      .arg(visit, a.table));
        QString otherFailed;
        std::thread other([&a, &otherFailed] {
            untilASaveWaits();
            try {
                db().exec(QString("insert into %1 (%1_id, vn, %1_type_id, doctor) values (90, '%2', 2, '0002');"
                                  "commit")
                              .arg(a.table, visit));
            } catch (const std::exception& e) {
                otherFailed = QString::fromUtf8(e.what());
                db().exec("rollback");
            }
        });
        bool saved = true;
        prompts::Guarded([&] { saved = SaveAll(*w); });
        other.join();

        EXPECT_EQ(otherFailed, QString());
        EXPECT_FALSE(saved);
        const QString page = w->ui->cxPageControl1->tabText(w->ui->cxPageControl1->indexOf(a.sheet(*w)));
        EXPECT_EQ(prompts.errors(), QStringList{page + ": ข้อมูลของ visit นี้ถูกบันทึกจากเครื่องอื่นแล้ว จึงไม่บันทึกซ้ำ"
                                                       " (กด ลบข้อมูล ที่หน้านี้ แล้วเปิดหน้าใหม่เพื่อดูข้อมูลที่บันทึกไว้)"});
        EXPECT_EQ(rows(QString("select %1_id from %1").arg(a.table)), QStringList{"90"});
        EXPECT_TRUE(HasUnsavedRows(a.data(*w))); // kept, as a refused row is
        prompts.clear();
    }
}

// What this program sends in the save of a visit's first assessment, from its START TRANSACTION to its COMMIT,
// recorded from a save of `visit` that a trigger refuses (so that the table's index keeps no trace of it):
// another computer saving another visit sends the same with its own visit and key.
QStringList firstAssessmentSave(TWXDM& module, const testsupport::TestDatabase& db, prompts::ScriptedPrompts& prompts,
                                Tstart_f& w, const Assessment& a)
{
    QStringList sent;
    module.setMonitor([&sent](const QString& connection, const QString& sql) {
        if (connection == QLatin1String("WXDBConnection") && (sql == QLatin1String("START TRANSACTION") || !sent.isEmpty()))
            sent << sql;
    });
    db.exec(QString("create trigger record_only before insert on %1 for each row signal sqlstate '45000'").arg(a.table));
    fillIn(w, a);
    EXPECT_FALSE(SaveAll(w));
    module.setMonitor({});
    db.exec("drop trigger record_only");
    prompts.clear();
    // up to the row's INSERT (the refused row is tried once more, by all its values), then its COMMIT
    const qsizetype insert = sent.indexOf(QRegularExpression(QStringLiteral("INSERT INTO `%1`.*").arg(a.table)));
    EXPECT_GE(insert, 0) << sent.join('\n').toStdString();
    return sent.mid(0, insert + 1) << QStringLiteral("COMMIT");
}

QString asOtherComputer(QString sql, const QString& visit, const QString& otherVisit, int key)
{
    static const QRegularExpression firstValue(QStringLiteral("VALUES \\(\\d+,"));
    return sql.replace(visit, otherVisit).replace(firstValue, QStringLiteral("VALUES (%1,").arg(key));
}

// New visits of the demo's patient, after every visit the tables hold, as the day's first saves are.
void addVisits(const testsupport::TestDatabase& db, const QStringList& visits)
{
    for (const QString& vn : visits)
        db.exec("insert into ovst (vn, hn, vstdate) values ('" + vn + "', '000012345', '2026-12-13')");
}

// Two computers save the first assessment of two new visits at the same moment, each as this program saves: the
// other computer has read what this program reads just before this one adds its row, and adds its own then.
// Neither may refuse the other (the server would end one with a deadlock if both had locked the stretch of the
// index after the visits).
TEST_F(RecordPages, TwoComputersSavingTheFirstAssessmentsOfTwoVisitsAtOnceNeverRefuseEachOther)
{
    const QString thisVisit = QStringLiteral("691213080001"), otherVisit = QStringLiteral("691213080002");
    addVisits(db(), {thisVisit, otherVisit});
    for (const Assessment& a : assessments) {
        SCOPED_TRACE(a.table);
        const QStringList save = firstAssessmentSave(module(), db(), prompts, *startWindow(), a);
        const QString insert = save.filter(QRegularExpression("^INSERT INTO `" + QString(a.table) + "`")).value(0);
        ASSERT_FALSE(insert.isEmpty()) << save.join('\n').toStdString();

        db().exec("update sys_var set sys_value = '" + thisVisit + "' where sys_name = 'vn_online_for_wxhos'");
        auto w = startWindow();
        fillIn(*w, a);
        const unsigned long thisComputer = module().WXDBConnection.serverThreadId();
        QString otherFailed;
        std::thread other;
        module().setMonitor([&](const QString&, const QString& sql) {
            if (other.joinable() || !sql.startsWith(QLatin1String("INSERT INTO `") + a.table))
                return;
            // the other computer's save so far: its transaction and its reads
            for (const QString& step : save.mid(0, save.indexOf(insert)))
                db().exec(asOtherComputer(step, visit, otherVisit, 90));
            other = std::thread([&] {
                // it adds its row once this computer's insert waits for it, or once this computer's save is over
                const QString waitsOrIsOver =
                    QString("select exists (select 1 from information_schema.innodb_trx t join information_schema.processlist p"
                            " on p.id = t.trx_mysql_thread_id where t.trx_state = 'LOCK WAIT' and p.db = database())"
                            " or not exists (select 1 from information_schema.innodb_trx where trx_mysql_thread_id = %1)")
                        .arg(thisComputer);
                for (int look = 0; look < 5000 && db().scalar(waitsOrIsOver) != "1"; ++look) {
                }
                try {
                    db().exec(asOtherComputer(insert, visit, otherVisit, 90) + ";commit");
                } catch (const std::exception& e) {
                    otherFailed = QString::fromUtf8(e.what());
                    db().exec("rollback");
                }
            });
        });
        bool saved = false;
        prompts::Guarded([&] { saved = SaveAll(*w); });
        module().setMonitor({});
        if (other.joinable())
            other.join();

        EXPECT_TRUE(saved);
        EXPECT_EQ(prompts.errors(), QStringList());
        EXPECT_EQ(otherFailed, QString());
        EXPECT_EQ(rows(QString("select vn from %1 order by vn").arg(a.table)), (QStringList{thisVisit, otherVisit}));
        db().exec("update sys_var set sys_value = '" + visit + "' where sys_name = 'vn_online_for_wxhos'");
        prompts.clear();
    }
}

// The measure of the fault above with real concurrency: twenty times, two computers save the first assessment of
// two new visits at once, each on its own connection sending what this program sends in such a save.
TEST_F(RecordPages, TwentyPairsOfFirstSavesOnTwoVisitsAtOnce)
{
    const Assessment& a = assessments[0];
    const QStringList save = firstAssessmentSave(module(), db(), prompts, *startWindow(), a);
    QStringList visits;
    for (int n = 0; n < 40; ++n)
        visits << QString("69121309%1").arg(n, 4, 10, QLatin1Char('0'));
    addVisits(db(), visits);
    const mysql::WaitHooks hooks = std::exchange(mysql::waitHooks(), {}); // the busy cursor is the window's
    std::atomic<int> refused = 0;
    QStringList why;
    std::mutex whyLock;
    for (int round = 0; round < 20; ++round) {
        std::latch start(2);
        const auto computer = [&](int c) {
            mysql::Connection connection;
            connection.open(testsupport::optionsFor(db()));
            start.arrive_and_wait();
            try {
                for (const QString& step : save)
                    connection.execute(asOtherComputer(step, visit, visits[2 * round + c], 100 + 2 * round + c));
            } catch (const mysql::Error& e) {
                ++refused;
                const std::lock_guard lock(whyLock);
                why << QString::fromUtf8(e.what());
            }
        };
        std::thread first(computer, 0), second(computer, 1);
        first.join();
        second.join();
    }
    mysql::waitHooks() = hooks;
    std::cout << "first saves refused in 20 pairs at once: " << refused << std::endl;
    EXPECT_EQ(refused, 0) << why.join('\n').toStdString();
    EXPECT_EQ(db().scalar(QString("select count(*) from %1").arg(a.table)), QString::number(40 - refused));
}

// A deadlock ends the whole save on the server and rolls it back: the save begins again by itself, and the nurse
// is told nothing. The other computer makes it happen: it holds the key this computer's assessment takes, and
// then asks for the visit this computer holds; the server ends the smaller of the two, this computer's save.
TEST_F(RecordPages, ASaveTheServerEndsWithADeadlockBeginsAgainByItself)
{
    auto w = startWindow();
    fillIn(*w, assessments[0]);
    w->pp_special_cds.insert();
    w->pp_special_cds.fieldByName(u"pp_special_type_id").setAsInteger(3);
    w->pp_special_cds.post();
    QStringList weight;
    for (int n = 0; n < 200; ++n)
        weight << QString("(%1)").arg(n);
    db().exec("create table if not exists t_weight (n int) engine=InnoDB; start transaction;"
              "insert into t_weight values " + weight.join(',') + ";"
              "insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id, doctor) values (1, '691210064500', 2, '0002')");
    std::thread other([] {
        untilASaveWaits(); // this computer's assessment waits for the key
        db().exec("select vn from ovst where vn = '" + visit + "' for update");
        untilASaveWaits(); // this computer's save, begun again, waits for the visit
        db().exec("rollback");
    });
    bool saved = false;
    prompts::Guarded([&] { saved = SaveAll(*w); });
    other.join();

    EXPECT_TRUE(saved);
    EXPECT_EQ(prompts.shown(), QStringList());
    EXPECT_EQ(rows("select ovst_icf_id, vn from ovst_icf"), QStringList{"1|" + visit});
    EXPECT_EQ(rows("select pp_special_type_id from pp_special where vn = '" + visit + "'"), QStringList{"3"});
    EXPECT_FALSE(HasUnsavedRows(w->ovst_icf_cds));
    EXPECT_FALSE(HasUnsavedRows(w->pp_special_cds));
}

// A computer that stops answering (put to sleep, cable pulled) in the middle of its save, holding rows that this
// computer's save needs: the save waits for them only as long as the server's lock wait, far below the time the
// program waits for an answer, and the nurse is told in Thai that another computer is saving the same record.
// Nothing of the save is stored (neither a row written before the wait), the rows are kept, and however often
// it is pressed, nothing of it is left waiting on the server. Once the server has given the silent computer up,
// the next press writes the rows once.
TEST_F(RecordPages, AComputerFrozenInTheMiddleOfItsSaveHoldsUpASaveOfTheSameRowsOnlyForTheLockWait)
{
    struct Case {
        const char* what;
        QString stored;     // the visit's rows before the window opens
        QString frozenSave; // what the silent computer did of its save before it stopped answering
        std::function<void(Tstart_f&)> type;
        QWidget* (*button)(Tstart_f&);
        QStringList written; // the visit's rows once the press goes through
    };
    const auto saveAllButton = [](Tstart_f& w) -> QWidget* { return w.ui->cxButton16; };
    const Case cases[] = {
        {"it holds the visit, saving the visit's assessment", {},
         "select vn from ovst where vn = '" + visit + "' for update",
         [](Tstart_f& w) { fillIn(w, assessments[0]); }, saveAllButton, {"ovst_icf 1"}},
        {"it has added, to another visit, a row under the key of this save's assessment, which waits for it after"
         " the SPECIAL PP row was written",
         {}, "insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id, doctor) values (1, '691210064500', 2, '0002')",
         [](Tstart_f& w) {
             w.pp_special_cds.insert();
             w.pp_special_cds.fieldByName(u"pp_special_type_id").setAsInteger(3);
             w.pp_special_cds.post();
             fillIn(w, assessments[0]);
         },
         saveAllButton, {"ovst_icf 1", "pp_special 2"}},
        {"it is changing the visit's assessment, which the nurse deletes",
         "insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id, doctor) values (7, '" + visit + "', 2, '0002')",
         "update ovst_icf set doctor = '0001' where ovst_icf_id = 7", [](Tstart_f& w) { show(w, w.ui->cxTabSheet4); },
         [](Tstart_f& w) -> QWidget* { return w.icfStatusPage()->findChild<QPushButton*>("cxButton9"); }, {}},
    };
    const QString visitRows = "select concat(t, ' ', id) from (select 'ovst_icf' t, ovst_icf_id id from ovst_icf where"
                              " vn = '" + visit + "' union all select 'pp_special', pp_special_id from pp_special"
                              " where vn = '" + visit + "') r order by 1";
    const QString heldElsewhere = "เครื่องอื่นกำลังบันทึกข้อมูลเดียวกันนี้อยู่และยังไม่เสร็จ (เครื่องนั้นอาจค้าง หลับ"
                                  " หรือหลุดจากเครือข่าย) ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลย ข้อมูลที่กรอกไว้ยังอยู่ครบ"
                                  " กรุณารอสักครู่แล้วลองอีกครั้ง";
    mysql::Connection& main = module().WXDBConnection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from ovst_icf; update serial set serial_no = 0 where name = 'ovst_icf_id';"
                  "delete from pp_special where pp_special_id > 1; update serial set serial_no = 1 where name = 'pp_special_id'");
        if (!c.stored.isEmpty())
            db().exec(c.stored);
        auto w = startWindow();
        // the window's connection with a lock wait short enough for a test, below its wait for an answer
        const mysql::ConnectOptions saved = main.options();
        mysql::ConnectOptions options = saved;
        options.lockWaitSeconds = 1;
        options.readTimeoutSeconds = 4;
        main.open(options);
        const auto restore = qScopeGuard([&] { main.open(saved); });
        c.type(*w);
        const QStringList before = rows(visitRows);

        mysql::Connection frozen(QStringLiteral("the frozen computer"));
        frozen.open(testsupport::optionsFor(db()));
        frozen.begin();
        frozen.execute(c.frozenSave);
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            prompts.answer(prompts::Answer::Yes); // the deletion's question
            QElapsedTimer waited;
            waited.start();
            QTest::mouseClick(c.button(*w), Qt::LeftButton);
            EXPECT_LT(waited.elapsed(), options.lockWaitSeconds * 1000 + 1000);
            ASSERT_EQ(prompts.errors().size(), 1) << prompts.shown().join('\n').toStdString();
            const QStringList lines = prompts.errors()[0].split('\n');
            EXPECT_EQ(lines.value(0), heldElsewhere);
            EXPECT_TRUE(lines.value(1).startsWith("Lock wait timeout exceeded")) << lines.value(1).toStdString();
            EXPECT_EQ(rows(visitRows), before);
            EXPECT_TRUE(HasUnsavedRows(w->ovst_icf_cds));
            // the server ended the wait: nothing of this computer waits on there to pile up
            EXPECT_EQ(db().scalar(waitingHere),
                      "0");
            prompts.clear();
        }

        frozen.close(); // given up by the server
        prompts.answer(prompts::Answer::Yes);
        QTest::mouseClick(c.button(*w), Qt::LeftButton);
        EXPECT_EQ(prompts.errors(), QStringList());
        EXPECT_EQ(rows(visitRows), c.written);
        EXPECT_FALSE(HasUnsavedRows(w->ovst_icf_cds));
        EXPECT_FALSE(HasUnsavedRows(w->pp_special_cds));
        prompts.clear();
    }
}

TEST_F(RecordPages, APageWhoseTableIsMissingLeavesTheOtherPagesWorking)
{
    db().exec("rename table pp_special to pp_special_away");
    auto w = startWindow();
    db().exec("rename table pp_special_away to pp_special");
    EXPECT_FALSE(w->specialPPPage()->isEnabled());
    // its picture buttons grey with the rest of the page
    for (const char* name : {"cxButton4", "cxButton7", "cxButton11", "cxButton12", "cxButton17", "cxButton19"}) {
        const QImage image = w->specialPPPage()->findChild<QToolButton*>(name)->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += image.pixelColor(x, y).hsvSaturation() > 60;
        EXPECT_EQ(coloured, 0) << name;
    }
    EXPECT_TRUE(w->communityServicePage()->isEnabled());
    EXPECT_TRUE(w->ovst_community_service_cds.active());
}

// A page whose rows could not be loaded stays grey and says so over it; the next click on the page, or on its tab,
// loads it again.
TEST_F(RecordPages, APageWhoseLoadFailedSaysSoAndLoadsAgainOnTheNextClick)
{
    const QString hintText = "โหลดข้อมูลของหน้านี้ไม่สำเร็จ คลิกที่หน้านี้เพื่อโหลดใหม่";
    db().exec("rename table pp_special to pp_special_away");
    auto w = startWindow();
    db().exec("rename table pp_special_away to pp_special");
    EXPECT_FALSE(w->specialPPPage()->isEnabled());
    EXPECT_TRUE(w->loadFailedHint(0)->isVisible());
    EXPECT_EQ(w->loadFailedHint(0)->text(), hintText);
    QTabBar* tabs = w->ui->cxPageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center()); // its tab, on show already
    EXPECT_TRUE(w->specialPPPage()->isEnabled());
    EXPECT_FALSE(w->loadFailedHint(0)->isVisible());
    EXPECT_TRUE(w->pp_special_cds.active());
    EXPECT_EQ(prompts.errors(), QStringList());

    db().exec("rename table ovst_icf to ovst_icf_away");
    show(*w, w->ui->cxTabSheet4);
    EXPECT_EQ(prompts.errors().size(), 1);
    EXPECT_FALSE(w->icfStatusPage()->isEnabled());
    EXPECT_TRUE(w->loadFailedHint(3)->isVisible());
    QTest::mouseClick(w->icfStatusPage()->cxDBLookupComboBox2(), Qt::LeftButton); // still away: said again
    EXPECT_EQ(prompts.errors().size(), 2);
    EXPECT_TRUE(w->loadFailedHint(3)->isVisible());
    db().exec("rename table ovst_icf_away to ovst_icf");
    QTest::mouseClick(w->icfStatusPage()->cxDBLookupComboBox2(), Qt::LeftButton);
    EXPECT_EQ(prompts.errors().size(), 2);
    EXPECT_TRUE(w->icfStatusPage()->isEnabled());
    EXPECT_FALSE(w->loadFailedHint(3)->isVisible());
    EXPECT_EQ(w->ovst_icf_cds.state(), ClientDataSet::State::Insert);
    // a page that loaded is not loaded again by a click
    w->ovst_icf_cds.fieldByName(u"ovst_icf_type_id").setAsInteger(2);
    QTest::mouseClick(w->icfStatusPage(), Qt::LeftButton);
    EXPECT_EQ(w->ovst_icf_cds.fieldByName(u"ovst_icf_type_id").asInteger(), 2);
}

TEST_F(RecordPages, DeleteAsksFirstAndWritesAtOnce)
{
    for (const Assessment& a : assessments) {
        SCOPED_TRACE(a.table);
        db().exec(QString("insert into %1 (%1_id, vn, %1_type_id, doctor) values (7, '%2', 2, '0002')")
                      .arg(a.table, visit));
        auto w = startWindow();
        ClientDataSet& ds = a.data(*w);
        show(*w, a.sheet(*w));
        ASSERT_EQ(ds.state(), ClientDataSet::State::Edit);
        EXPECT_EQ(a.kind(*w)->editValue().toInt(), 2);
        QWidget* page = a.sheet(*w);

        prompts.answer(prompts::Answer::No);
        QTest::mouseClick(button(page, a.deleteButton), Qt::LeftButton);
        EXPECT_EQ(prompts.questions(), QStringList{"Please confirm delete data ?"});
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + a.table), "1");
        EXPECT_EQ(ds.recordCount(), 1);

        prompts.answer(prompts::Answer::Yes);
        a.remove(*w);
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + a.table), "0");
        EXPECT_EQ(ds.changeCount(), 0);
        EXPECT_TRUE(w->isVisible()); // Auto_close is not ticked

        // a visit without a stored row: only the new pending row, which is not deleted
        show(*w, w->ui->cxTabSheet2);
        show(*w, a.sheet(*w));
        ASSERT_EQ(ds.state(), ClientDataSet::State::Insert);
        prompts.answer(prompts::Answer::Yes);
        a.remove(*w);
        EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
        EXPECT_EQ(prompts.errors(), QStringList());
    }
}

TEST_F(RecordPages, DeleteClosesWithAutoCloseUnlessAnotherPageHoldsUnsavedRows)
{
    db().exec("insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id) values (7, '" + visit + "', 2),"
              " (8, '" + visit + "', 3)");
    auto w = startWindow();
    w->ui->Auto_close->setChecked(true);
    show(*w, w->ui->cxTabSheet4);
    w->specialPPPage()->cxLookupComboBox3()->setEditValue(2);
    w->specialPPPage()->cxButton5Click(); // waits for "บันทึก ทั้งหมด"
    prompts.answer(prompts::Answer::Yes);
    w->icfStatusPage()->cxButton9Click();
    EXPECT_EQ(db().scalar("select count(*) from ovst_icf"), "1");
    EXPECT_TRUE(w->isVisible());

    ASSERT_TRUE(SaveAll(*w));
    prompts.answer(prompts::Answer::Yes);
    w->icfStatusPage()->cxButton9Click();
    EXPECT_EQ(db().scalar("select count(*) from ovst_icf"), "0");
    EXPECT_FALSE(w->isVisible());
}

TEST_F(RecordPages, ARefusedDeleteIsShownAndTriedAgainByTheNextDelete)
{
    db().exec("insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id) values (7, '" + visit + "', 2);"
              "create trigger keep_icf before delete on ovst_icf for each row"
              " signal sqlstate '45000' set message_text = 'assessment is locked'");
    auto w = startWindow();
    w->ui->Auto_close->setChecked(true);
    show(*w, w->ui->cxTabSheet4);
    prompts.answer(prompts::Answer::Yes);
    w->icfStatusPage()->cxButton9Click();
    EXPECT_EQ(prompts.errors(), QStringList{"assessment is locked"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ovst_icf_cds.changeCount(), 1);
    show(*w, w->ui->cxTabSheet2);
    show(*w, w->ui->cxTabSheet4); // the pending deletion is not loaded over
    EXPECT_EQ(w->ovst_icf_cds.changeCount(), 1);

    db().exec("drop trigger keep_icf");
    prompts.answer(prompts::Answer::Yes);
    w->icfStatusPage()->cxButton9Click();
    EXPECT_EQ(db().scalar("select count(*) from ovst_icf"), "0");
    EXPECT_FALSE(w->isVisible());
}

// ---- บันทึก ทั้งหมด ------------------------------------------------------------------------------------------------

TEST_F(RecordPages, SaveAllWritesTheFourPagesAndSendsNothingTwice)
{
    db().exec("insert into pp_special (pp_special_id, vn, hn, pp_special_type_id, doctor,"
              " pp_special_service_place_type_id, entry_datetime, dest_hospcode) values"
              " (20, '" + visit + "', NULL, 1, '0002', 2, '2026-12-12 08:00:00', '99901'),"
              " (21, '" + visit + "', '000012345', 2, '0002', 2, '2026-12-12 08:00:00', '99901')");
    auto w = startWindow();
    w->ui->Auto_close->setChecked(true);
    SpecialPPPage& pp = *w->specialPPPage();
    ASSERT_EQ(w->pp_special_cds.state(), ClientDataSet::State::Edit); // the first row, given the visit's hn

    // a stored row deleted through the grid's navigator
    widgets::DataGrid* grid = pp.cxGrid1();
    grid->model()->setCurrentRow(1);
    prompts.answer(prompts::Answer::Yes);
    grid->navigator()->press(widgets::DataNavigator::Button::Delete);
    pp.cxLookupComboBox3()->setEditValue(4);
    pp.cxButton5Click();
    ClientDataSet& community = w->ovst_community_service_cds;
    community.append();
    community.fieldByName(u"ovst_community_service_type_id").setAsInteger(2);
    community.fieldByName(u"doctor").setAsString("0002");
    show(*w, w->ui->cxTabSheet4);
    w->ovst_icf_cds.fieldByName(u"ovst_icf_type_id").setAsInteger(3);
    w->ovst_icf_cds.fieldByName(u"ovst_icf_level_type_id").setAsInteger(1);
    show(*w, w->ui->cxTabSheet5);
    w->ovst_functional_cds.fieldByName(u"ovst_functional_type_id").setAsInteger(1);

    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rows("select pp_special_id, hn, pp_special_type_id from pp_special where vn = '" + visit + "'"
                   " order by 1"),
              (QStringList{"2|000012345|4", "20|000012345|1"}));
    EXPECT_EQ(rows("select ovst_community_service_id, ovst_community_service_type_id, doctor"
                   " from ovst_community_service"),
              QStringList{"1|2|0002"});
    EXPECT_EQ(rows("select ovst_icf_id, ovst_icf_type_id, ovst_icf_level_type_id from ovst_icf"),
              QStringList{"1|3|1"});
    EXPECT_EQ(rows("select ovst_functional_id, ovst_functional_type_id from ovst_functional"), QStringList{"1|1"});
    for (ClientDataSet* ds : {&w->pp_special_cds, &community, &w->ovst_icf_cds, &w->ovst_functional_cds})
        EXPECT_EQ(ds->changeCount(), 0);

    // a second save finds nothing to write, so a row removed meanwhile by another program stays removed
    db().exec("delete from pp_special where pp_special_id = 2");
    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(db().scalar("select count(*) from pp_special where vn = '" + visit + "'"), "1");
}

TEST_F(RecordPages, SaveAllLeavesTheCommunityRowsAloneWithoutStaffAndDropsAnUntouchedNewRow)
{
    auto w = startWindow();
    ClientDataSet& community = w->ovst_community_service_cds;
    ASSERT_EQ(community.state(), ClientDataSet::State::Insert); // the start-up's empty row
    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(db().scalar("select count(*) from ovst_community_service"), "0");
    EXPECT_EQ(counter("ovst_community_service_id"), "0");

    // a service typed in the grid without a staff name is not written: the user is told, and Auto_close
    // does not end the program with the row
    community.append();
    community.fieldByName(u"ovst_community_service_type_id").setAsInteger(2);
    w->communityServicePage()->cxLookupComboBox4()->setEditValue(QVariant());
    w->ui->Auto_close->setChecked(true);
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    EXPECT_EQ(prompts.shown(), QStringList{"invalid เจ้าหน้าที่ !"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(db().scalar("select count(*) from ovst_community_service"), "0");
    EXPECT_EQ(community.state(), ClientDataSet::State::Insert);

    w->communityServicePage()->cxLookupComboBox4()->setEditValue("0003");
    ASSERT_TRUE(SaveAll(*w));
    EXPECT_EQ(rows("select vn, ovst_community_service_type_id from ovst_community_service"),
              QStringList{"691212091530|2"});
}

TEST_F(RecordPages, ASaveWhoseConnectionWasLostIsToldInThaiAndKeepsItsRows)
{
    auto w = startWindow();
    SpecialPPPage& pp = *w->specialPPPage();
    pp.cxLookupComboBox3()->setEditValue(3);
    pp.cxButton5Click();
    // lost as the save begins (a connection the server ended while idle is opened again before the save)
    const QString id = GetSQLValue("select connection_id()").toString();
    module().setMonitor([this, id, killed = false](const QString&, const QString& sql) mutable {
        if (!killed && sql == "START TRANSACTION") {
            killed = true;
            db().exec("kill " + id);
        }
    });

    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    module().setMonitor({});
    ASSERT_EQ(prompts.errors().size(), 1);
    // a save tells what became of its rows, which the general lost-connection sentence cannot
    EXPECT_TRUE(prompts.errors()[0].startsWith("เซิร์ฟเวอร์ฐานข้อมูลไม่ตอบ ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลย "))
        << prompts.errors()[0].toStdString();
    EXPECT_TRUE(prompts.errors()[0].endsWith("\nLost connection to server during query"))
        << prompts.errors()[0].toStdString();
    EXPECT_EQ(w->pp_special_cds.changeCount(), 1);
    EXPECT_EQ(db().scalar("select count(*) from pp_special where vn = '" + visit + "'"), "0");

    // the next press finds the server again and writes the row once
    prompts.clear();
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(db().scalar("select count(*) from pp_special where vn = '" + visit + "'"), "1");
}

TEST_F(RecordPages, ARefusedRowKeepsEverythingPendingOnScreenAndTheWindowOpen)
{
    db().exec("update serial set serial_no = 0 where name = 'pp_special_id'"); // the next key is the demo's row 1
    auto w = startWindow();
    w->ui->Auto_close->setChecked(true);
    SpecialPPPage& pp = *w->specialPPPage();
    pp.cxLookupComboBox3()->setEditValue(3);
    pp.cxButton5Click();
    ClientDataSet& community = w->ovst_community_service_cds;
    community.fieldByName(u"ovst_community_service_type_id").setAsInteger(4);
    show(*w, w->ui->cxTabSheet4);
    w->ovst_icf_cds.fieldByName(u"ovst_icf_type_id").setAsInteger(1);

    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_EQ(prompts.errors()[0], "ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลยทุกหน้า ข้อมูลที่รอบันทึกยังอยู่ครบในหน้า"
                                  " \"SPECIAL PP\", \"COMUNITY SERVICE\", \"การประเมินสภาวะสุขภาพ\"\n"
                                  "SPECIAL PP: ข้อมูลนี้ซ้ำกับข้อมูลที่มีอยู่แล้วในฐานข้อมูล (อาจบันทึกจากเครื่องอื่น) จึงบันทึกไม่ได้"
                                  " (Duplicate entry '1' for key 'PRIMARY')");
    EXPECT_TRUE(w->isVisible());
    // nothing was written, not even the rows the server took
    EXPECT_EQ(db().scalar("select count(*) from pp_special where vn = '" + visit + "'"), "0");
    EXPECT_EQ(db().scalar("select count(*) from ovst_community_service"), "0");
    EXPECT_EQ(db().scalar("select count(*) from ovst_icf"), "0");
    for (ClientDataSet* ds : {&w->pp_special_cds, &community, &w->ovst_icf_cds})
        EXPECT_EQ(ds->changeCount(), 1);
    const widgets::DataSetModel& model = *pp.cxGrid1()->model();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.cellText(0, model.columnOf("งานที่ให้บริการ")), "คัดกรองภาวะซึมเศร้า 2Q");

    // once the conflict is gone the same rows go in, each once
    db().exec("update pp_special set pp_special_id = 100 where pp_special_id = 1");
    prompts.clear();
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rows("select pp_special_id, pp_special_type_id from pp_special where vn = '" + visit + "'"),
              QStringList{"1|3"});
    EXPECT_EQ(rows("select ovst_community_service_id, ovst_community_service_type_id from ovst_community_service"),
              QStringList{"1|4"});
    EXPECT_EQ(rows("select ovst_icf_id, ovst_icf_type_id from ovst_icf"), QStringList{"1|1"});
    db().exec("delete from pp_special where pp_special_id = 1; update pp_special set pp_special_id = 1"
              " where pp_special_id = 100");
}

TEST_F(RecordPages, WithoutAVisitThePagesTakeNoInputAndNothingIsSaved)
{
    db().exec("delete from sys_var where sys_name = 'vn_online_for_wxhos'");
    auto w = startWindow();
    ASSERT_EQ(CurrentVN, "");
    EXPECT_FALSE(w->specialPPPage()->isEnabled());
    EXPECT_FALSE(w->communityServicePage()->isEnabled());
    show(*w, w->ui->cxTabSheet4);
    EXPECT_FALSE(w->icfStatusPage()->isEnabled());
    EXPECT_FALSE(w->ovst_icf_cds.active());
    show(*w, w->ui->cxTabSheet5);
    EXPECT_FALSE(w->functionalPage()->isEnabled());

    // the start-up's community row cannot be posted, by a save or by anyone
    ClientDataSet& community = w->ovst_community_service_cds;
    community.fieldByName(u"ovst_community_service_type_id").setAsInteger(1);
    ASSERT_TRUE(SaveAll(*w));
    EXPECT_THROW_MSG(community.post(), dataset::Error, "There is no current visit: the row cannot be recorded.");
    EXPECT_EQ(community.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(db().scalar("select count(*) from ovst_community_service"), "0");
    EXPECT_EQ(counter("ovst_community_service_id"), "0");
}

// ---- as a user works ------------------------------------------------------------------------------------------

TEST_F(RecordPages, AUserAddsTwoServicesAndSavesThem)
{
    auto w = startWindow();
    SpecialPPPage& page = *w->specialPPPage();
    widgets::LookupComboBox* staff = page.cxLookupComboBox1();
    widgets::LookupComboBox* type = page.cxLookupComboBox3();

    staff->setFocus();
    QTest::keyClick(staff, Qt::Key_Down); // the next staff member of the list
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);
    QTest::keyClick(type, Qt::Key_Down);
    QTest::mouseClick(button(&page, "cxButton5"), Qt::LeftButton);
    QTest::keyClick(type, Qt::Key_Down);
    QTest::keyClick(type, Qt::Key_Enter);
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);

    EXPECT_EQ(prompts.shown(), QStringList());
    EXPECT_EQ(rows("select pp_special_id, vn, hn, pp_special_type_id, doctor, pp_special_service_place_type_id,"
                   " entry_datetime, dest_hospcode from pp_special where vn = '" + visit + "' order by 1"),
              (QStringList{"2|691212091530|000012345|2|0002|1|2026-12-12 09:20:05|99901",
                           "3|691212091530|000012345|3|0002|1|2026-12-12 09:20:05|99901"}));
    EXPECT_EQ(page.cxGrid1()->footerText("pp_special_type_id"), "2");
}
