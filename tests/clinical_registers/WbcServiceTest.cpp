// The well-baby register against the sandbox: the service of the admission date with the birth measures, the
// vaccines with their lots and the one charge row each books, the parents, and a save that writes everything
// or nothing.
#include "clinical/person_wbc_service_u.h"
#include "clinical/person_wbc_vaccine_detail_u.h"

#include "ShowWindow.h"
#include "base/Clock.h"
#include "data/WXDMuGlobals.h"
#include "dataset/ClientDataSet.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/LookupComboBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DataModuleTest;

namespace {

// Drives the well-baby service window of a newborn's admission, and the lot window it opens,
// against the test database, mostly with the clock at firstDay, 2026-12-10 11:00. The suite seeds
// a hospital, a nurse online in a department, newborns with admissions, two priced vaccines with
// lots, and the parents of baby 401. Each test opens an admission through openService and sets
// grid cells with pick. It queues the lot window's part with onLotWindow before pressLotButton and
// answers parent searches from searchAnswers. It then reads person_wbc_service,
// person_wbc_vaccine_detail and the charge rows in opitemrece through charges.
const QDateTime firstDay(QDate(2026, 12, 10), QTime(11, 0, 0));

// The vaccine grid's model, through which the tests read and set cells.
widgets::DataSetModel* vaccineModel(QDialog& w)
{
    return w.findChild<widgets::DataGrid*>("vaccineGrid")->model();
}

// Chooses in the vaccine grid's cell of `column` on `row`, as picking from its drop-down does.
void pick(QDialog& w, int row, const char* column, const QVariant& key)
{
    // Sets a cell's key, a vaccine id or a doctor code, through the model with EditRole, as
    // choosing from the drop-down does.
    widgets::DataSetModel* model = vaccineModel(w);
    ASSERT_TRUE(model->setData(model->index(row, model->columnOf(QLatin1String(column))), key, Qt::EditRole));
}

// Presses the button of the "lotno" cell of `row`.
void pressLotButton(QDialog& w, int row)
{
    auto* grid = w.findChild<widgets::DataGrid*>("vaccineGrid");
    const QModelIndex cell = grid->model()->index(row, grid->model()->columnOf("vaccine_lotno"));
    // The lot button lives only inside the cell's editor, so the cell is made current and opened
    // for editing before the button is looked for.
    grid->view()->setCurrentIndex(cell);
    grid->view()->edit(cell);
    auto* button = grid->view()->findChild<QToolButton*>("lotnoButton");
    ASSERT_NE(button, nullptr);
    // The click opens the lot window modally, so its handler must already be queued through
    // onLotWindow.
    button->click();
}

} // namespace

class WbcService : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // Nurse1 is online in department ห้องคลอด, whose code 020 the charges expect as dep_code,
        // and pttype 89 pays 02. Baby 401 alone has a birth record: 3.25 kg, 50.5 cm, head 33. BCG
        // costs 120 and HBV1 80, both with income 13. BCG has active lots L001 and L003 and
        // inactive lot L002. Only the admissions of babies 401 and 411 have ovst rows.
        db().exec(
            "insert into opdconfig (hospitalcode, hospitalname) values ('99901', 'รพ.สต.ทดสอบ');"
            "insert into hospcode (hospcode, hosptype, name) values ('99901', 'รพ.สต.', 'ทดสอบ');"
            "insert into pttype (pttype, name, paidst) values ('89', 'บัตรทอง', '02');"
            "insert into doctor (code, name) values ('D01', 'พยาบาลวิชาชีพ ก');"
            "insert into opduser (loginname, name, doctorcode) values ('nurse1', 'พยาบาลวิชาชีพ ก', 'D01');"
            "insert into kskdepartment (depcode, department) values ('020', 'ห้องคลอด');"
            "insert into onlineuser (onlineid, kskloginname, department) values (1, 'nurse1', 'ห้องคลอด');"
            "insert into person (person_id, patient_hn, cid, pname, fname, lname) values"
            " (401, '000000401', '1100000000401', 'ด.ช.', 'ทารก', 'แรกเกิด'),"
            " (402, '000000402', '3100000000402', 'นาง', 'แม่', 'ใจดี'),"
            " (403, '000000403', '3100000000403', 'นาย', 'พ่อ', 'ใจดี'),"
            " (411, '000000411', null, 'ด.ญ.', 'ทารก', 'คนที่สอง'), (431, '000000431', null, 'ด.ช.', 'ทารก', 'คนที่สี่');"
            "insert into person_wbc (person_wbc_id, person_id) values (501, 401), (511, 411), (531, 431);"
            "insert into ipt (an, vn, hn, regdate) values ('690001234', '691210080000', '000000401', '2026-12-10'),"
            " ('690001240', '691211090000', '000000411', '2026-12-11'), ('690001260', '691213080000', '000000431', '2026-12-13');"
            "insert into ovst (vn, hn, vstdate, vsttime, pttype) values"
            " ('691210080000', '000000401', '2026-12-10', '08:00:00', '89'),"
            " ('691211090000', '000000411', '2026-12-11', '09:00:00', '89');"
            "insert into person_labour (person_id, body_weight, body_length, head_length) values (401, 3.25, 50.5, 33);"
            "insert into wbc_vaccine (wbc_vaccine_id, wbc_vaccine_name, export_vaccine_code, icode, price) values"
            " (1, 'BCG', 'BCG', '1000001', 120), (2, 'HBV1', 'HBV1', '1000002', 80);"
            "insert into person_vaccine (person_vaccine_id, export_vaccine_code, vaccine_group) values"
            " (1, 'BCG', 'BCG'), (2, 'HBV1', 'HB');"
            "insert into person_vaccine_group_lot values ('BCG', 'L001', 'Y', '2027-06-30'),"
            " ('BCG', 'L002', 'N', '2027-01-31'), ('BCG', 'L003', 'Y', null), ('HB', 'H100', 'Y', '2027-03-31');"
            "insert into s_drugitems (icode, income) values ('1000001', '13'), ('1000002', '13')");
    }

    // Resets program values only; unlike the postnatal fixture, it deletes no rows before a test.
    void SetUp() override { ResetProgramValues(); }

    // Opens the register of an admission as the main window does; whether it is still open afterwards.
    bool openService(const QString& an, const QString& vn, const QString& hn,
                     const std::function<void(Tperson_wbc_service_f&)>& act)
    {
        Tperson_wbc_service_f window;
        window.fan = an;
        window.fvn = vn;
        window.fhn = hn;
        // Replaces the patient search. It takes the next queued answer, writes a non-empty one
        // into the HN box and returns true. An empty answer or an empty queue returns false and
        // leaves the box as it was.
        window.showPatientSearch = [this](QLineEdit* edit) {
            const QString hn = searchAnswers.isEmpty() ? QString() : searchAnswers.takeFirst();
            if (!hn.isEmpty()) // an empty answer is the user's cancel
                edit->setText(hn);
            return !hn.isEmpty();
        };
        return registers::showWindow(window, scripted, [&] { act(window); });
    }
    bool openFirstBaby(const std::function<void(Tperson_wbc_service_f&)>& act)
    {
        // Baby 401, whose birth record, parents and visit the seed provides.
        return openService("690001234", "691210080000", "000000401", act);
    }

    // The lot window's part, queued before the button that opens it.
    void onLotWindow(const std::function<void(Tperson_wbc_vaccine_detail_f&)>& act)
    {
        // Handlers are served in queue order, so this must be queued before the action that opens
        // the lot window; the cast relies on that window being the next modal.
        scripted.onModal([act](QDialog& d) {
            d.show();
            act(static_cast<Tperson_wbc_vaccine_detail_f&>(d));
            return d.result();
        });
    }

    QStringList charges(const QString& an)
    {
        // The first column is 1 when the charge's hos_guid equals a vaccine row's opi_guid, which
        // ties each charge to its row; rows are ordered by icode.
        return db().rows("select c.hos_guid = v.opi_guid, c.icode, c.qty, c.unitprice, c.sum_price, c.cost, c.vstdate,"
                         " c.vsttime, c.doctor, c.staff, c.dep_code, c.hcode, c.pttype, c.paidst, c.income, c.sub_type,"
                         " c.item_no, c.idr, c.`print`, c.doctor_lock, c.order_no, c.rxdate, c.rxtime, c.last_modified"
                         " from opitemrece c left join person_wbc_vaccine_detail v on v.opi_guid = c.hos_guid"
                         " where c.an = '" + an + "' order by c.icode");
    }

    // Answers for patient searches, taken from the front.
    QStringList searchAnswers;
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope{scripted};
};

TEST_F(WbcService, AFirstServiceStartsFromTheBirthRecordAndItsVaccineBooksOneCharge)
{
    base::ClockOverride clock(firstDay);
    const bool open = openFirstBaby([&](Tperson_wbc_service_f& w) {
        // The service date is the admission's regdate.
        EXPECT_EQ(w.WbcServiceDate, QVariant(QDate(2026, 12, 10)));
        // Weight and length come from the birth record, and the weight is shown with three
        // decimals.
        EXPECT_EQ(w.findChild<QLineEdit*>("body_weight")->text(), "3.250");
        EXPECT_EQ(w.findChild<QLineEdit*>("height")->text(), "50.5");
        EXPECT_EQ(vaccineModel(w)->rowCount(), 1); // a blank row waits for the first vaccine
        // The second inner tab stays disabled in this opening.
        EXPECT_FALSE(w.findChild<QTabWidget*>("innerPages")->isTabEnabled(1));

        pick(w, 0, "wbc_vaccine_id", 1);
        pick(w, 0, "doctor_code", "D01");
        auto* view = w.findChild<widgets::DataGrid*>("vaccineGrid")->view();
        view->setCurrentIndex(vaccineModel(w)->index(0, vaccineModel(w)->columnOf("wbc_vaccine_id")));
        // Return on the vaccine cell moves the cursor to the lot cell next to it.
        QTest::keyClick(view, Qt::Key_Return); // Enter moves on to the next cell
        EXPECT_EQ(view->currentIndex().column(), vaccineModel(w)->columnOf("vaccine_lotno"));
        onLotWindow([](Tperson_wbc_vaccine_detail_f& d) {
            EXPECT_EQ(d.findChild<QLineEdit*>("wbc_vaccine_name")->text(), "BCG");
            auto* lots = d.findChild<widgets::LookupComboBox*>("vaccine_lotno");
            // L002 is inactive, so only L001 and L003 are listed.
            ASSERT_EQ(lots->count(), 2); // the active lots of the group only
            EXPECT_EQ(lots->itemText(1), "L003");
            // activated(0) chooses L001 as the combo's signal would; cxButton2 then hands the lot
            // back to the grid row.
            emit lots->activated(0);
            d.findChild<QPushButton*>("cxButton2")->click();
        });
        pressLotButton(w, 0);
        // The lot's expiry, 2027-06-30, is filled into the row.
        EXPECT_EQ(vaccineModel(w)->cellText(0, vaccineModel(w)->columnOf("vaccine_expire_date")), "30/06/2027");
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(scripted.messages().isEmpty() && scripted.errors().isEmpty()) << scripted.shown().join("|").toStdString();

    // head_length 33.0 also comes from the birth record, and wbc_location_type_id is 1.
    EXPECT_EQ(db().rows("select person_wbc_id, service_date, vn, body_weight, height, head_length, wbc_location_type_id"
                        " from person_wbc_service where person_wbc_id = 501"),
              QStringList{"501|2026-12-10|691210080000|3.250|50.5|33.0|1"});
    EXPECT_EQ(db().rows("select d.person_wbc_service_id = s.person_wbc_service_id, wbc_vaccine_id, vaccine_lotno,"
                        " vaccine_expire_date, doctor_code, opi_guid like '{%}' from person_wbc_vaccine_detail d,"
                        " person_wbc_service s where s.person_wbc_id = 501"),
              QStringList{"1|1|L001|2027-06-30|D01|1"});
    // One charge for BCG: unit and sum price 120 for qty 1, the visit's date and time, and doctor
    // D01 with staff nurse1. It also has her department's dep_code 020, hcode 99901, the visit's
    // pttype 89 with its paidst 02 and income 13. rxdate, rxtime and last_modified come from the
    // clock.
    EXPECT_EQ(charges("690001234"),
              QStringList{"1|1000001|1|120.00|120.00|120.00|2026-12-10|08:00:00|D01|nurse1|020|99901|89|02|13|1|1|N/A|N|N|"
                          "NULL|2026-12-10|11:00:00|2026-12-10 11:00:00"});
    // The baby's person row is stamped with the clock as well.
    EXPECT_EQ(db().scalar("select last_update from person where person_id = 401"), "2026-12-10 11:00:00");
}

TEST_F(WbcService, LaterOpeningsEditTheSameServiceAndRewriteTheOneChargeOfEachVaccine)
{
    const auto openBaby = [this](const std::function<void(Tperson_wbc_service_f&)>& act) {
        // Baby 431's admission visit has no ovst row.
        return openService("690001260", "691213080000", "000000431", act);
    };
    {
        base::ClockOverride clock(firstDay);
        // The first opening, at 11:00, saves BCG without a lot.
        openBaby([](Tperson_wbc_service_f& w) {
            pick(w, 0, "wbc_vaccine_id", 1);
            w.findChild<QPushButton*>("cxButton2")->click();
        });
    }
    // One hour later, 12:00.
    base::ClockOverride later(firstDay.addSecs(3600));
    openBaby([&](Tperson_wbc_service_f& w) {
        ASSERT_EQ(vaccineModel(w)->rowCount(), 1); // the vaccine of the first opening
        onLotWindow([](Tperson_wbc_vaccine_detail_f& d) {
            // The add action opens the lot window for the new row before the row has a vaccine;
            // cxButton1 leaves that window.
            EXPECT_EQ(d.findChild<QLineEdit*>("wbc_vaccine_name")->text(), ""); // no vaccine handed over yet
            d.findChild<QPushButton*>("cxButton1")->click();
        });
        // The grid's first action adds a row at the cursor.
        w.findChild<widgets::DataGrid*>("vaccineGrid")->view()->actions().constFirst()->trigger(); // "เพิ่มข้อมูล"
        pick(w, 0, "wbc_vaccine_id", 2); // the new row stands where the cursor was
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    EXPECT_EQ(db().scalar("select count(*) from person_wbc_service where person_wbc_id = 531"), "1");
    // Two vaccine rows under the one service.
    EXPECT_EQ(db().scalar("select count(*) from person_wbc_vaccine_detail d, person_wbc_service s where"
                          " s.person_wbc_service_id = d.person_wbc_service_id and s.person_wbc_id = 531"), "2");
    // Both charges carry 12:00, so the BCG charge written at 11:00 was rewritten by the second
    // save rather than joined by another.
    EXPECT_EQ(db().rows("select icode, rxtime, last_modified from opitemrece where an = '690001260' order by icode"),
              (QStringList{"1000001|12:00:00|2026-12-10 12:00:00", "1000002|12:00:00|2026-12-10 12:00:00"}));
}

TEST_F(WbcService, ARemovedVaccineTakesItsChargeAndBlankRowsAreNotKept)
{
    base::ClockOverride clock(firstDay);
    openService("690001240", "691211090000", "000000411", [](Tperson_wbc_service_f& w) {
        pick(w, 0, "wbc_vaccine_id", 2);
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    ASSERT_EQ(charges("690001240").size(), 1);
    // Baby 411 has no birth record, so body_weight stays null.
    EXPECT_EQ(db().scalar("select concat(service_date, ' ', coalesce(body_weight, 'none')) from person_wbc_service s,"
                          " person_wbc r where r.person_wbc_id = s.person_wbc_id and r.person_id = 411"),
              "2026-12-11 none"); // no birth record to start from

    const bool open = openService("690001240", "691211090000", "000000411", [](Tperson_wbc_service_f& w) {
        // Removes the HBV1 row.
        w.person_wbc_vaccine_detail_cds->deleteRecord(); // the grid's own deletion, after the user confirmed it
        w.person_wbc_vaccine_detail_cds->append();       // and a row left without a vaccine
        // Only the doctor is set on the appended row; it has no vaccine.
        pick(w, 0, "doctor_code", "D01");
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    EXPECT_FALSE(open);
    // Neither the deleted row nor the blank one is kept.
    EXPECT_EQ(db().scalar("select count(*) from person_wbc_vaccine_detail d, person_wbc_service s, person_wbc r"
                          " where s.person_wbc_service_id = d.person_wbc_service_id and r.person_wbc_id = s.person_wbc_id"
                          " and r.person_id = 411"), "0");
    // The deleted row's charge is removed with it.
    EXPECT_TRUE(charges("690001240").isEmpty());
}

TEST_F(WbcService, ParentsComeFromThePersonRegisterAndAnUnknownHnChangesNothing)
{
    base::ClockOverride clock(firstDay);
    searchAnswers = {"000000402", "000000403", "000000999"};
    openFirstBaby([&](Tperson_wbc_service_f& w) {
        auto* temp = w.findChild<QLineEdit*>("TempHNEdit");
        // The temporary HN box starts with its own name as its text.
        EXPECT_EQ(temp->text(), "TempHNEdit");
        // cxButton6 searches the mother and cxButton7 the father, each taking the next queued
        // answer.
        w.findChild<QPushButton*>("cxButton6")->click();
        EXPECT_EQ(w.findChild<QLineEdit*>("mother_name")->text(), "นางแม่ ใจดี");
        w.findChild<QPushButton*>("cxButton7")->click();
        w.findChild<QPushButton*>("cxButton7")->click(); // an HN that is nobody in the register
        // 000000999 is no person, so this message appears once and the father chosen before stays.
        EXPECT_EQ(scripted.messages(), QStringList{"ไม่พบทะเบียนในบัญชี 1 !"});
        EXPECT_EQ(w.findChild<QLineEdit*>("father_name")->text(), "นายพ่อ ใจดี");
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    // Both parents are saved with their person id, full name and citizen id.
    EXPECT_EQ(db().rows("select mother_person_id, mother_name, mother_cid, father_person_id, father_name, father_cid"
                        " from person where person_id = 401"),
              QStringList{"402|นางแม่ ใจดี|3100000000402|403|นายพ่อ ใจดี|3100000000403"});
}

TEST_F(WbcService, ACancelledParentSearchChangesNothing)
{
    base::ClockOverride clock(firstDay);
    db().exec("update person set mother_person_id = null, mother_name = null, mother_cid = null,"
              " father_person_id = null, father_name = null, father_cid = null where person_id = 401");
    searchAnswers = {"000000402", "", ""}; // the mother found, then both searches cancelled
    openFirstBaby([&](Tperson_wbc_service_f& w) {
        w.findChild<QPushButton*>("cxButton6")->click();
        // Cancelling the father's search does not fall back to the mother's HN left in the box.
        w.findChild<QPushButton*>("cxButton7")->click(); // the box still holds the mother's HN
        // Cancelling the mother's search keeps the mother already chosen.
        w.findChild<QPushButton*>("cxButton6")->click();
        EXPECT_EQ(w.findChild<QLineEdit*>("father_name")->text(), "");
        EXPECT_EQ(scripted.messages(), QStringList());
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    EXPECT_EQ(db().rows("select mother_person_id, mother_name, ifnull(father_person_id, 'NULL'),"
                        " ifnull(father_name, 'NULL'), ifnull(father_cid, 'NULL') from person where person_id = 401"),
              QStringList{"402|นางแม่ ใจดี|NULL|NULL|NULL"});
}

TEST_F(WbcService, AnAdmissionWithoutItsDateFindsTheServiceItMadeAtTheNextOpening)
{
    base::ClockOverride clock(firstDay);
    // Baby 441 has two admissions without regdate, and the second already has service 9441 under
    // its own VN.
    db().exec("insert into person (person_id, patient_hn, pname, fname, lname) values"
              " (441, '000000441', 'ด.ญ.', 'ทารก', 'ไม่มีวันรับ');"
              "insert into person_wbc (person_wbc_id, person_id) values (541, 441);"
              // another admission of the same newborn, also without a date, has a service of its own
              "insert into ipt (an, vn, hn, regdate) values ('690001270', '691214080000', '000000441', null),"
              " ('690001271', '691215080000', '000000441', null);"
              "insert into person_wbc_service (person_wbc_service_id, person_wbc_id, vn) values (9441, 541, '691215080000')");
    // The same admission is opened twice: the first opening saves BCG, and the second must find
    // that service.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        const bool open = openService("690001270", "691214080000", "000000441", [&](Tperson_wbc_service_f& w) {
            // The row listed in the second opening is this admission's BCG, not a row of the other
            // service.
            if (opening == 0)
                pick(w, 0, "wbc_vaccine_id", 1);
            else
                EXPECT_EQ(vaccineModel(w)->rowCount(), 1); // the vaccine of the first opening is listed
            w.findChild<QPushButton*>("cxButton2")->click();
        });
        EXPECT_FALSE(open);
    }
    // Two services, one per admission, both without a date, so the second opening made no third.
    EXPECT_EQ(db().rows("select vn, ifnull(service_date, 'NULL') from person_wbc_service where person_wbc_id = 541"
                        " order by vn"),
              (QStringList{"691214080000|NULL", "691215080000|NULL"}));
}

TEST_F(WbcService, ALotWithoutExpiryStoresNoDateAndARowWithoutItsGuidBooksNoCharge)
{
    base::ClockOverride clock(firstDay);
    // a vaccine row written by another program, without the guid that ties a row to its charge
    db().exec("insert into person (person_id, patient_hn, pname, fname, lname) values"
              " (451, '000000451', 'ด.ช.', 'ทารก', 'ล็อตไม่มีวันหมดอายุ');"
              "insert into person_wbc (person_wbc_id, person_id) values (551, 451);"
              "insert into ipt (an, vn, hn, regdate) values ('690001280', '691216080000', '000000451', '2026-12-16');"
              "insert into ovst (vn, hn, vstdate, vsttime, pttype) values ('691216080000', '000000451', '2026-12-16',"
              " '08:00:00', '89');"
              "insert into person_wbc_service (person_wbc_service_id, person_wbc_id, service_date, vn) values"
              " (9451, 551, '2026-12-16', '691216080000');"
              "insert into person_wbc_vaccine_detail (person_wbc_vaccine_detail_id, person_wbc_service_id,"
              " wbc_vaccine_id, doctor_code, opi_guid) values (9452, 9451, 1, 'D01', null)");
    // Vaccine row 9452 has no opi_guid.
    const bool open = openService("690001280", "691216080000", "000000451", [&](Tperson_wbc_service_f& w) {
        onLotWindow([](Tperson_wbc_vaccine_detail_f& d) {
            auto* lots = d.findChild<widgets::LookupComboBox*>("vaccine_lotno");
            ASSERT_EQ(lots->count(), 2);
            emit lots->activated(0); // L001, expiring 2027-06-30
            // The later choice wins, so the row takes L003.
            emit lots->activated(1); // L003, whose expiry nobody recorded
            d.findChild<QPushButton*>("cxButton2")->click();
        });
        pressLotButton(w, 0);
        // L003 has no expiry, so the cell is left blank.
        EXPECT_EQ(vaccineModel(w)->cellText(0, vaccineModel(w)->columnOf("vaccine_expire_date")), "");
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    EXPECT_FALSE(open);
    // Stored with lot L003, a null expiry and still no guid.
    EXPECT_EQ(db().rows("select vaccine_lotno, ifnull(vaccine_expire_date, 'NULL'), ifnull(opi_guid, 'NULL')"
                        " from person_wbc_vaccine_detail where person_wbc_vaccine_detail_id = 9452"),
              QStringList{"L003|NULL|NULL"});
    // Without a guid, the row books no charge.
    EXPECT_EQ(db().scalar("select count(*) from opitemrece where an = '690001280'"), "0");
}

TEST_F(WbcService, ANewbornOutsideTheRegisterGetsAnEmptyWindowThatStoresNothing)
{
    const int services = db().scalar("select count(*) from person_wbc_service").value_or("0").toInt();
    // An admission and HN that no register row holds.
    const bool open = openService("690009999", "691212000000", "000000999", [](Tperson_wbc_service_f& w) {
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    // The save stores nothing, so the window stays open.
    EXPECT_TRUE(open);
    // The not-found message is shown twice.
    EXPECT_EQ(scripted.messages(), (QStringList{"ไม่พบทะเบียนในบัญชี 1 !", "ไม่พบทะเบียนในบัญชี 1 !"}));
    EXPECT_EQ(db().scalar("select count(*) from person_wbc_service").value_or("0").toInt(), services);
}

TEST_F(WbcService, AnUnstorableCharacterIsNamedByTheLabelOfItsBox)
{
    base::ClockOverride clock(firstDay);
    const bool open = openFirstBaby([&](Tperson_wbc_service_f& w) {
        auto* box = w.findChild<QLineEdit*>("remark");
        box->setText(QStringLiteral("ตัวเหลือง 😀"));
        emit box->textEdited(box->text());
        w.findChild<QPushButton*>("cxButton2")->click();
        // The error names the remark box by its label and quotes the character.
        EXPECT_EQ(scripted.errors(), QStringList{"ช่อง \"หมายเหตุ\" มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"😀\" (เช่น อีโมจิ) "
                                                 "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง"});
    });
    EXPECT_TRUE(open);
    // person_labour still has no remark for baby 401 after the refused save.
    EXPECT_EQ(db().scalar("select count(*) from person_labour where person_id = 401 and remark is not null"), "0");
}

TEST_F(WbcService, AFailedSaveWritesNoPartAndKeepsTheWindowOpen)
{
    base::ClockOverride clock(firstDay);
    // Baby 421 has an admission with no ovst row and no birth record.
    db().exec("insert into person (person_id, patient_hn, pname, fname, lname) values (421, '000000421', 'ด.ช.', 'ทารก', 'คนที่สาม');"
              "insert into person_wbc values (521, 421, null, null);"
              "insert into ipt (an, vn, hn, regdate) values ('690001250', '691212100000', '000000421', '2026-12-12')");
    // another program took the key that the counter gives the new service
    const int next = db().scalar("select coalesce(max(serial_no), 0) from serial where name = 'person_wbc_service_id'")
                         .value_or("0").toInt() + 1;
    // The clashing key is the counter's current highest serial for person_wbc_service_id plus one,
    // or 1 when no counter row exists. Its row belongs to person_wbc_id 0, so no baby counts it.
    db().exec(QStringLiteral("insert into person_wbc_service (person_wbc_service_id, person_wbc_id) values (%1, 0)")
                  .arg(next));
    const bool open = openService("690001250", "691212100000", "000000421", [&](Tperson_wbc_service_f& w) {
        pick(w, 0, "wbc_vaccine_id", 2);
        w.findChild<QPushButton*>("cxButton2")->click();
        // One error, and no part of the save is found: no birth record, no service and no charge.
        EXPECT_EQ(scripted.errors().size(), 1);
        EXPECT_EQ(db().scalar("select count(*) from person_labour where person_id = 421"), "0");
        EXPECT_EQ(db().scalar("select count(*) from person_wbc_service where person_wbc_id = 521"), "0");
        EXPECT_EQ(db().scalar("select count(*) from opitemrece where an = '690001250'"), "0");

        // Freeing the key lets the second press in the same window save.
        db().exec(QStringLiteral("delete from person_wbc_service where person_wbc_service_id = %1").arg(next));
        w.findChild<QPushButton*>("cxButton2")->click();
    });
    EXPECT_FALSE(open);
    // The save creates the birth record row for baby 421.
    EXPECT_EQ(db().scalar("select count(*) from person_labour where person_id = 421"), "1");
    // The vaccine row hangs under service key `next`, so the retry used the key the failed save
    // was given.
    EXPECT_EQ(db().scalar("select count(*) from person_wbc_vaccine_detail where person_wbc_service_id = "
                          + QString::number(next)), "1");
    // The HBV1 charge is priced 80.
    EXPECT_EQ(db().scalar("select unitprice from opitemrece where an = '690001250'"), "80.00");
}
