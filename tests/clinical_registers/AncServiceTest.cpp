// The postnatal care register against the sandbox: a new care row's defaults, the checks of a save, and the
// visit the row is tied to (made at a free second, picked, or refused), written together or not at all.
#include "clinical/person_anc_service_u.h"

#include "ShowWindow.h"
#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "dataset/ClientDataSet.h"
#include "lookup/VNSelectU.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/BoundEditors.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DataModuleTest;

namespace {

// Drives the postnatal care window against the test database, with the dated tests fixing the
// clock at `now`, 2026-12-12 10:00. Each test seeds rows, opens the window through openCare, fills
// and saves a care row with save, then reads ovst, ovstdiag and person_anc_preg_care through
// visits and careRows. The window's visit picker is replaced by the selectVisit hook, which logs
// each request in pickerAsked and answers with the test's picker. Scripted prompts serve the modal
// dialogs and collect the messages and errors shown. SetUp empties the written tables before each
// test, and tests that loop over cases call it again between cases.
const QDateTime now(QDate(2026, 12, 12), QTime(10, 0, 0));

// One care row as save writes it. An empty time is stored as null, so the save's time check can be
// reached. Location defaults to 1, and the tests use 2 for care given elsewhere.
struct Care {
    QDate date;
    std::optional<QTime> time;
    int location = 1;
};

} // namespace

// googletest builds the fixture anew for each test, so picker, pickerAsked and the prompt script
// start empty in each one. Looped cases within one test must reset what they rely on themselves.
class AncService : public DataModuleTest {
protected:
    // Seeds rows once for the whole suite: care locations 1 and 2, patient 000000201 whose citizen
    // id matches person 201, and person 202, who has an empty citizen id and an HN that no patient
    // row holds. Patient 000000209 also has an empty id, yet the citizen-id test expects no
    // patient to be found for person 202.
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().exec("insert into anc_preg_care_location values (1, 'ในสถานบริการ'), (2, 'นอกสถานบริการ');"
                  "insert into patient (hn, cid, pname, fname, lname) values"
                  " ('000000201', '3100000000201', 'นาง', 'มารดา', 'หลังคลอด'),"
                  " ('000000209', '', 'นาย', 'ไม่มี', 'เลขบัตร');"
                  "insert into person (person_id, patient_hn, cid) values (201, '000000201', '3100000000201'),"
                  " (202, '000000202', '');"
                  "insert into person_anc (person_anc_id, person_id) values (301, 201), (302, 202)");
    }

    // Runs before each test, and again by hand between looped cases. It resets program values and
    // sets department 002, which the expectations read back as cur_dep of each new visit. It then
    // deletes visits, diagnoses, VN locks, care rows and the NO_PCU_NEW_VISIT switch, leaving the
    // suite's seed rows in place.
    void SetUp() override
    {
        ResetProgramValues();
        ComputerDepCode = QStringLiteral("002");
        db().exec("delete from ovst; delete from ovstdiag; delete from vn_lock; delete from person_anc_preg_care;"
                  "delete from sys_var where sys_name = 'NO_PCU_NEW_VISIT'");
    }

    // Opens the register as the main window does and lets `act` work in it; whether it is still open after.
    bool openCare(const std::function<void(Tperson_anc_service_f&)>& act, int personId = 201, int ancId = 301,
                  int careId = 0)
    {
        Tperson_anc_service_f window;
        window.FPersonID = personId;
        window.FPersonANCID = ancId;
        // A care id of 0 opens a new row; a stored id such as 77 opens that row for editing, as
        // the delete test does.
        window.FPersonANCPregCareID = careId;
        // Replaces the picker dialog. It logs "HN date" for each request and returns the test's
        // answer; an unset picker or an empty answer counts as the user's cancel.
        window.selectVisit = [this](const QString& hn, const QDate& date) {
            pickerAsked << hn + " " + date.toString(Qt::ISODate);
            return picker ? picker() : std::nullopt;
        };
        // A successful save closes the window, so false means saved; a refused or failed save
        // leaves it open.
        return registers::showWindow(window, scripted, [&] { act(window); });
    }

    // Fills the care row and presses "บันทึก".
    static void save(Tperson_anc_service_f& w, const Care& c)
    {
        w.cds->fieldByName(u"care_date").setValue(c.date);
        // An unset time becomes a null QVariant, which the save rejects with "Invalid care_time".
        w.cds->fieldByName(u"care_time").setValue(c.time ? QVariant(*c.time) : QVariant());
        w.cds->fieldByName(u"anc_preg_care_location_id").setAsInteger(c.location);
        // The fields are set on the dataset directly, bypassing the editors; cxButton2 is the save
        // button.
        w.findChild<QPushButton*>("cxButton2")->click();
    }

    // Rows come back joined with "|" and with nulls printed as NULL, as the expectations show.
    QStringList visits() { return db().rows("select vn, hn, vstdate, vsttime, cur_dep, pt_subtype from ovst order by vn"); }
    QStringList careRows() { return db().rows("select person_anc_id, vn, care_date, care_time from person_anc_preg_care"); }

    // Answer for the next picker request; left empty, every request is treated as cancelled.
    std::function<std::optional<QString>()> picker;
    QStringList pickerAsked;
    prompts::ScriptedPrompts scripted;
    // Installs the scripted prompts for the fixture's lifetime. It is declared after scripted, so
    // it is built after it and destroyed before it.
    prompts::ScopedPrompts scope{scripted};
};

TEST_F(AncService, ANewCareRowStartsTodayWithTheNextNumberAndNeedsItsTime)
{
    base::ClockOverride clock(now);
    // Pregnancy 301 has two stored rows and 302 has one, and the new row's number is expected to
    // be 3. So only rows of the same person_anc_id are counted, plus one.
    db().exec("insert into person_anc_preg_care (person_anc_preg_care_id, person_anc_id) values (91, 301), (92, 301),"
              " (93, 302)");
    const bool open = openCare([&](Tperson_anc_service_f& w) {
        EXPECT_GT(w.FPersonANCPregCareID, 0); // a counter number taken at opening
        EXPECT_EQ(w.findChild<widgets::DBDateEdit*>("care_date")->text(), "12/12/2026");
        EXPECT_EQ(w.findChild<widgets::DBTimeEdit*>("care_time")->text(), "");
        EXPECT_EQ(w.findChild<QSpinBox*>("preg_care_number")->text(), "3");
        EXPECT_TRUE(w.findChild<QCheckBox*>("real_preg_care")->isChecked());

        // The first press has a date but no time and shows "Invalid care_time". The second press
        // has neither, yet shows only "Invalid care_date". So the date is checked before the time,
        // and a save stops at its first failed check.
        w.findChild<QPushButton*>("cxButton2")->click();
        w.cds->fieldByName(u"care_date").clear();
        w.findChild<QPushButton*>("cxButton2")->click();
        EXPECT_EQ(scripted.messages(), (QStringList{"Invalid care_time", "Invalid care_date"}));
    });
    EXPECT_TRUE(open);
    // Still three rows: neither refused save wrote anything, and the window stayed open.
    EXPECT_EQ(db().scalar("select count(*) from person_anc_preg_care"), "3");
}

TEST_F(AncService, ADayWithoutVisitGetsANewVisitAtTheFirstFreeSecondAfterTheCareTime)
{
    base::ClockOverride clock(now);
    // the HIS holds 08:00:00 and another patient's visit has 08:00:01; the next candidates are :01 and :03
    db().exec("insert into vn_lock (vn) values ('691210080000');"
              "insert into ovst (vn, hn, vstdate, vsttime) values ('691210080001', '000000999', '2026-12-10', '08:00:01')");
    const bool open = openCare([&](Tperson_anc_service_f& w) {
        // Typing and pressing Return commits the time to the field, which is checked before save
        // sets it again.
        QTest::keyClicks(w.findChild<widgets::DBTimeEdit*>("care_time")->lineEdit(), "08:00");
        QTest::keyClick(w.findChild<widgets::DBTimeEdit*>("care_time")->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(w.cds->fieldByName(u"care_time").value().toTime() == QTime(8, 0));
        // She has no visit on 2026-12-10, so the picker is not asked and a visit is made from the
        // care time. 08:00:00 is locked and 08:00:01 is taken, and the expected VN 691210080003
        // carries 08:00:03 in its last digits.
        save(w, {QDate(2026, 12, 10), QTime(8, 0)});
    });
    // The save succeeded, so the window closed itself.
    EXPECT_FALSE(open);
    EXPECT_TRUE(scripted.messages().isEmpty() && scripted.errors().isEmpty()) << scripted.shown().join("|").toStdString();
    EXPECT_TRUE(pickerAsked.isEmpty());
    // The other patient's visit is untouched. The new one gets cur_dep 002 from SetUp and
    // pt_subtype 0.
    EXPECT_EQ(visits(), (QStringList{"691210080001|000000999|2026-12-10|08:00:01|NULL|NULL",
                                     "691210080003|000000201|2026-12-10|08:00:03|002|0"}));
    // hos_guid must be an uppercase GUID in braces.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")
                    .match(db().scalar("select hos_guid from ovst where vn = '691210080003'").value_or(""))
                    .hasMatch());
    // The new visit gets diagnosis Z392 with diagtype 1.
    EXPECT_EQ(db().rows("select vn, hn, icd10, diagtype from ovstdiag"),
              QStringList{"691210080003|000000201|Z392|1"});
    // The care row points at the new visit but keeps the care time 08:00:00, not the visit's
    // 08:00:03.
    EXPECT_EQ(careRows(), QStringList{"301|691210080003|2026-12-10|08:00:00"});
}

TEST_F(AncService, APickedVisitIsLinkedAndGetsZ392OnlyWithoutADiagnosis)
{
    base::ClockOverride clock(now);
    // Two of her visits fall on the care date, and the 08:30 one already has diagnosis O800.
    db().exec("insert into ovst (vn, hn, vstdate, vsttime) values ('691212083000', '000000201', '2026-12-12', '08:30:00'),"
              " ('691212090000', '000000201', '2026-12-12', '09:00:00');"
              "insert into ovstdiag (ovst_diag_id, vn, hn, icd10, diagtype) values (9001, '691212083000', '000000201', 'O800', '1')");
    // Each pass opens a new care row and picks one of the two visits.
    for (const char* vn : {"691212083000", "691212090000"}) {
        SCOPED_TRACE(vn);
        picker = [vn] { return std::optional<QString>(vn); };
        EXPECT_FALSE(openCare([](Tperson_anc_service_f& w) { save(w, {QDate(2026, 12, 12), QTime(9, 5)}); }));
    }
    // One picker request per save, each with her HN and the care date.
    EXPECT_EQ(pickerAsked, (QStringList{"000000201 2026-12-12", "000000201 2026-12-12"}));
    // Picking a visit makes no new one.
    EXPECT_EQ(db().scalar("select count(*) from ovst"), "2");
    // Z392 is added only to the visit that had no diagnosis; O800 stays the only diagnosis of the
    // other.
    EXPECT_EQ(db().rows("select vn, icd10 from ovstdiag order by vn"),
              (QStringList{"691212083000|O800", "691212090000|Z392"}));
    EXPECT_EQ(db().rows("select vn from person_anc_preg_care order by vn"),
              (QStringList{"691212083000", "691212090000"}));
}

TEST_F(AncService, TheVisitPickerListsThePatientsVisitsAndItsChoiceIsLinked)
{
    base::ClockOverride clock(now);
    db().exec("insert into ovst (vn, hn, vstdate, vsttime) values ('691212083000', '000000201', '2026-12-12', '08:30:00'),"
              " ('691212093000', '000000201', '2026-12-12', '09:30:00')");
    Tperson_anc_service_f window;
    window.FPersonID = 201;
    window.FPersonANCID = 301;
    registers::showWindow(window, scripted, [&] {
        // This handler is queued after showWindow's own, so it serves the second modal, the picker
        // opened by the save, as the expected shown list confirms.
        scripted.onModal([](QDialog& picker) {
            picker.show();
            // The cast holds because the second modal is the visit selection form.
            auto& form = static_cast<TVNSelectForm&>(picker);
            EXPECT_EQ(form.fHN_, "000000201");
            // Moves the form's dataset to the 08:30 visit. After the button click the care row is
            // linked to that VN.
            EXPECT_TRUE(form.Vcds.locate("vn", {"691212083000"}));
            form.SeSkinButton2()->click();
            return picker.result();
        });
        save(window, {QDate(2026, 12, 12), QTime(9, 45)});
    });
    EXPECT_EQ(scripted.shown(), (QStringList{"modal:person_anc_service_f", "modal:VNSelectForm"}));
    EXPECT_EQ(careRows(), QStringList{"301|691212083000|2026-12-12|09:45:00"});
}

TEST_F(AncService, ACancelledPickerMakesAVisitNowUpToThirtyDaysBack)
{
    base::ClockOverride clock(now);
    struct Case {
        const char* name;
        QDate careDate;
        bool switchOffNewVisits;     // another workstation forbids new visits while the picker is open
        const char* message;         // empty: a visit is made now
    };
    // Care 30 days back is accepted and care 31 days back is refused. The third case turns new
    // visits off while the picker is open, so the switch must be read again after the picker
    // returns.
    const Case cases[] = {
        {"30 days back", now.date().addDays(-30), false, ""},
        {"31 days back", now.date().addDays(-31), false, "ไม่สามารถส่งตรวจย้อนหลังได้"},
        {"new visits switched off meanwhile", now.date().addDays(-2), true, "ระบบไม่อนุญาตให้เพิ่ม Visit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp and scripted.clear reset the tables and the recorded prompts between cases.
        SetUp();
        scripted.clear();
        // Her visit on the care date makes the save ask the picker, whose cancel then leads to a
        // visit made now.
        db().exec(QStringLiteral("insert into ovst (vn, hn, vstdate, vsttime) values ('old', '000000201', '%1', '08:00:00')")
                      .arg(c.careDate.toString(Qt::ISODate)));
        picker = [&] {
            if (c.switchOffNewVisits)
                db().exec("replace into sys_var (sys_name, sys_value) values ('NO_PCU_NEW_VISIT', 'Y')");
            return std::optional<QString>();
        };
        EXPECT_FALSE(openCare([&](Tperson_anc_service_f& w) { save(w, {c.careDate, QTime(8, 0)}); }));
        // A non-empty message means the case is refused.
        if (*c.message) {
            EXPECT_EQ(scripted.messages(), QStringList{QString::fromUtf8(c.message)});
            // Only the seeded "old" visit remains, and no care row is written.
            EXPECT_EQ(db().scalar("select count(*) from ovst"), "1");
            EXPECT_TRUE(careRows().isEmpty());
        } else {
            // The visit takes the clock's 2026-12-12 10:00:00 and VN 691212100000, while the care
            // row keeps its care date, 30 days earlier.
            EXPECT_EQ(db().scalar("select concat(vstdate, ' ', vsttime) from ovst where vn = '691212100000'"),
                      "2026-12-12 10:00:00");
            EXPECT_EQ(careRows(), QStringList{"301|691212100000|" + c.careDate.toString(Qt::ISODate) + "|08:00:00"});
        }
    }
}

TEST_F(AncService, ACancelledPickerWhoseSecondIsTakenMakesTheVisitAtTheNextSecond)
{
    base::ClockOverride clock(now);
    // the clock stands still here: the taken second must not be asked for again and again
    db().exec("insert into ovst (vn, hn, vstdate, vsttime) values ('old', '000000201', '2026-12-11', '08:00:00');"
              "insert into vn_lock (vn) values ('691212100000')");
    picker = [] { return std::optional<QString>(); };
    EXPECT_FALSE(openCare([](Tperson_anc_service_f& w) { save(w, {QDate(2026, 12, 11), QTime(8, 0)}); }));
    // 10:00:00 is locked, so the visit takes 10:00:01 and VN 691212100001.
    EXPECT_EQ(db().scalar("select concat(vstdate, ' ', vsttime) from ovst where vn = '691212100001'"),
              "2026-12-12 10:00:01");
    EXPECT_EQ(careRows(), QStringList{"301|691212100001|2026-12-11|08:00:00"});
}

TEST_F(AncService, WithoutVisitLinkingTheCareRowIsSavedAlone)
{
    base::ClockOverride clock(now);
    struct Case {
        const char* name;
        const char* noNewVisit;
        int location;
    };
    // Two ways to skip the visit: new visits switched off, or care at location 2 with the switch
    // set to N. Both save the care row without a visit.
    for (const Case& c : {Case{"new visits switched off", "Y", 1}, Case{"care given elsewhere", "N", 2}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        // sys_var takes three values here, the third left null.
        db().exec(QStringLiteral("insert into sys_var values ('NO_PCU_NEW_VISIT', '%1', null)").arg(c.noNewVisit));
        EXPECT_FALSE(openCare([&](Tperson_anc_service_f& w) { save(w, {QDate(2026, 12, 11), QTime(14, 0), c.location}); }));
        // vn stays NULL, and no visit appears.
        EXPECT_EQ(careRows(), QStringList{"301|NULL|2026-12-11|14:00:00"});
        EXPECT_TRUE(visits().isEmpty());
    }
}

TEST_F(AncService, APersonWithoutCitizenIdFindsNoPatient)
{
    base::ClockOverride clock(now);
    // Person 202 with pregnancy 302 has an empty citizen id. The save is refused with "Invalid HN"
    // and writes nothing.
    EXPECT_FALSE(openCare([](Tperson_anc_service_f& w) { save(w, {QDate(2026, 12, 12), QTime(9, 0)}); }, 202, 302));
    EXPECT_EQ(scripted.messages(), QStringList{"Invalid HN"});
    EXPECT_TRUE(careRows().isEmpty());
    EXPECT_TRUE(visits().isEmpty());
}

TEST_F(AncService, ACitizenIdSharedByTwoPatientsIsCheckedAgainstTheWomansOwnHn)
{
    base::ClockOverride clock(now);
    // Patients 000000205 and 000000206 share a citizen id. Person 205 belongs to HN 000000206, and
    // person 207 carries the same id with HN 000000207, which no patient row has.
    db().exec("insert into patient (hn, cid, pname, fname, lname) values"
              " ('000000205', '3100000000205', 'นาง', 'บัตร', 'ซ้ำหนึ่ง'), ('000000206', '3100000000205', 'นาง', 'บัตร', 'ซ้ำสอง');"
              "insert into person (person_id, patient_hn, cid) values (205, '000000206', '3100000000205'),"
              " (207, '000000207', '3100000000205');"
              "insert into person_anc (person_anc_id, person_id) values (305, 205), (307, 207)");
    struct Case {
        int person, anc;
        const char* visitHn; // empty: refused
    };
    // Person 205 gets her visit under her own HN 000000206. Person 207 is refused with a message
    // naming the id and her HN.
    for (const Case& c : {Case{205, 305, "000000206"}, Case{207, 307, ""}}) {
        SCOPED_TRACE(c.person);
        SetUp();
        scripted.clear();
        EXPECT_FALSE(openCare([](Tperson_anc_service_f& w) { save(w, {QDate(2026, 12, 11), QTime(9, 0)}); },
                              c.person, c.anc));
        if (*c.visitHn) {
            // The visit is made at the care time: 2026-12-11 09:00:00 gives VN 691211090000,
            // department 002.
            EXPECT_EQ(visits(), QStringList{QStringLiteral("691211090000|%1|2026-12-11|09:00:00|002|0").arg(c.visitHn)});
            EXPECT_EQ(scripted.messages(), QStringList());
        } else {
            EXPECT_EQ(scripted.messages(),
                      QStringList{"เลขบัตรประชาชน 3100000000205 ไม่ตรงกับ HN 000000207 ของผู้รับบริการ"});
            EXPECT_TRUE(visits().isEmpty());
            EXPECT_TRUE(careRows().isEmpty());
        }
    }
}

TEST_F(AncService, AVisitThatIsAnotherPatientsIsNotLinkedAndTheUserIsAskedToSendAgain)
{
    base::ClockOverride clock(now);
    // the picker listed her visits; by the time one is linked its VN stands for another patient
    db().exec("insert into ovst (vn, hn, vstdate, vsttime) values ('691212083000', '000000999', '2026-12-12', '08:30:00'),"
              " ('691212084000', '000000201', '2026-12-12', '08:40:00')");
    // The picker answers with a VN that belongs to patient 000000999.
    picker = [] { return std::optional<QString>("691212083000"); };
    EXPECT_FALSE(openCare([](Tperson_anc_service_f& w) { save(w, {QDate(2026, 12, 12), QTime(9, 5)}); }));
    // The save is refused with this message and writes nothing: both visits unchanged, no
    // diagnosis, no care row.
    EXPECT_EQ(scripted.messages(), QStringList{"Please send again"});
    EXPECT_EQ(visits(), (QStringList{"691212083000|000000999|2026-12-12|08:30:00|NULL|NULL",
                                     "691212084000|000000201|2026-12-12|08:40:00|NULL|NULL"}));
    EXPECT_EQ(db().scalar("select count(*) from ovstdiag"), "0");
    EXPECT_TRUE(careRows().isEmpty());
}

TEST_F(AncService, AFailedWriteKeepsTheWindowOpenAndWritesNoPart)
{
    base::ClockOverride clock(now);
    // the diagnosis key the counter gives next is taken already
    const int next = db().scalar("select coalesce(max(serial_no), 0) from serial where name = 'ovst_diag_id'")
                         .value_or("0").toInt() + 1;
    // The clashing key is the counter's current highest serial for ovst_diag_id plus one, or 1
    // when no counter row exists.
    db().exec(QStringLiteral("insert into ovstdiag (ovst_diag_id, vn, icd10) values (%1, 'x', 'A00')").arg(next));
    const bool open = openCare([&](Tperson_anc_service_f& w) {
        save(w, {QDate(2026, 12, 9), QTime(13, 0)});
        // ASSERT ends the lambda early unless exactly one error was shown.
        ASSERT_EQ(scripted.errors().size(), 1);
        // Nothing partial remains after the failure: no visit and no care row.
        EXPECT_TRUE(visits().isEmpty());
        EXPECT_TRUE(careRows().isEmpty());

        // Freeing the key lets the second press in the same window save everything.
        db().exec("delete from ovstdiag where vn = 'x'");
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    EXPECT_FALSE(open);
    // The visit is at the care time, 13:00 on 2026-12-09, three days before the clock, so its VN
    // is 691209130000.
    EXPECT_EQ(visits(), QStringList{"691209130000|000000201|2026-12-09|13:00:00|002|0"});
    EXPECT_EQ(db().rows("select vn, icd10 from ovstdiag"), QStringList{"691209130000|Z392"});
    EXPECT_EQ(careRows(), QStringList{"301|691209130000|2026-12-09|13:00:00"});
}

TEST_F(AncService, DeleteRemovesAStoredRowAndDropsANewOne)
{
    db().exec("insert into person_anc_preg_care (person_anc_preg_care_id, person_anc_id, care_date) values"
              " (77, 301, '2026-12-01'), (78, 301, '2026-12-05')");
    // Opening stored row 77 shows its date; cxButton3 deletes it and closes the window.
    EXPECT_FALSE(openCare([](Tperson_anc_service_f& w) {
        EXPECT_EQ(w.findChild<widgets::DBDateEdit*>("care_date")->text(), "01/12/2026");
        w.findChild<QPushButton*>("cxButton3")->click();
    }, 201, 301, 77));
    // A new row deleted before saving writes nothing, so row 78 is all that remains.
    EXPECT_FALSE(openCare([](Tperson_anc_service_f& w) { w.findChild<QPushButton*>("cxButton3")->click(); }));
    EXPECT_EQ(db().rows("select person_anc_preg_care_id from person_anc_preg_care"), QStringList{"78"});
    EXPECT_TRUE(scripted.messages().isEmpty());
}
