/*
 * Keeps one counselling record per visit in wx_opdscreen_clinic_anonymous. The constructor gives
 * the radio groups their choices, binds every widget to a field of
 * wx_opdscreen_clinic_anonymous_cds, and sets the new-record defaults and the before-post step.
 * Showing the page loads the visit's row or starts one. The save button posts and saves inside a
 * SaveTransaction, then may print and close the main window; the delete button removes the row,
 * saves and shows the page again. The before-post step numbers only new rows, so an edited record
 * keeps its id and case number.
 */
#include "app/pages/ClinicAnonymousPage.h"

#include "ui_ClinicAnonymousPage.h"

#include "app/pages/VisitRecord.h"
#include "app/start_u.h"
#include "base/Clock.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuUtils.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"
#include "ui_start_f.h"

#include <stdexcept>

using dataset::ClientDataSet;
using Item = widgets::DBRadioGroup::Item;

namespace {

// selectText and the check for a record saved elsewhere both use this table name.
const QString table = QStringLiteral("wx_opdscreen_clinic_anonymous");

} // namespace

// Builds the case number as fiscal year, slash, running number: a time in October 2023 with number
// 15 gives "2024/15", and one in September 2023 gives "2023/15".
QString ClinicCaseNumber(const QDateTime& at, int number)
{
    int year = FormatDateTimeEx(QStringLiteral("yyyy"), at).toInt();
    if (FormatDateTimeEx(QStringLiteral("mm"), at).toInt() >= 10)
        ++year; // the fiscal year begins in October
    return QString::number(year) + QLatin1Char('/') + QString::number(number);
}

ClinicAnonymousPage::ClinicAnonymousPage(Tstart_f& main, QWidget* parent)
    : StartPage(parent)
    , wx_opdscreen_clinic_anonymous_cds(this)
    , opduser_cds(this)
    , m_main(main)
    , ui(std::make_unique<Ui::ClinicAnonymousPage>())
{
    ui->setupUi(this);
    wx_opdscreen_clinic_anonymous_cds.setObjectName(QStringLiteral("wx_opdscreen_clinic_anonymous_cds"));
    opduser_cds.setObjectName(QStringLiteral("opduser_cds"));

    // Each choice stores its code text, "0" upward, in the field the group is bound to below.
    ui->purpose_test->setItems({{QStringLiteral("ตรวจสุขภาพทั่วไป"), QStringLiteral("0")},
                                {QStringLiteral("มาฝากครรภ์"), QStringLiteral("1")},
                                {QStringLiteral("วางแผนแต่งงาน/มีลูก"), QStringLiteral("2")},
                                {QStringLiteral("แพทย์ส่งปรึกษา"), QStringLiteral("3")},
                                {QStringLiteral("เตรียมผ่าตัด"), QStringLiteral("4")},
                                {QStringLiteral("คู่สมรสติดเชื้อ/ป่วย"), QStringLiteral("5")},
                                {QStringLiteral("สงสัยว่าตนจะติดเชื้อ"), QStringLiteral("6")},
                                {QStringLiteral("อื่นๆ"), QStringLiteral("7")}},
                               2);
    ui->risk_test->setItems({{QStringLiteral("ปฏิเสธ Risk"), QStringLiteral("0")},
                             {QStringLiteral("Hight Risk"), QStringLiteral("1")},
                             {QStringLiteral("Low Risk"), QStringLiteral("2")},
                             {QStringLiteral("ไม่แน่ใจ"), QStringLiteral("3")}},
                            2);
    ui->decision_test->setItems({{QStringLiteral("ตรวจ"), QStringLiteral("0")},
                                 {QStringLiteral("ไม่ตรวจ"), QStringLiteral("1")},
                                 {QStringLiteral("ผู้รับบริการยังไม่แน่ใจ"), QStringLiteral("2")}},
                                2);
    ui->now->setItems({{QStringLiteral("ขอผลด่วน"), QStringLiteral("0")}, {QStringLiteral("ไม่ด่วน"), QStringLiteral("1")}});
    ui->blood_more->setItems({{QStringLiteral("ไม่มี"), QStringLiteral("0")}, {QStringLiteral("มี ระบุ"), QStringLiteral("1")}});

    ClientDataSet* ds = &wx_opdscreen_clinic_anonymous_cds;
    ui->vn->setDataField(ds, QStringLiteral("vn"));
    ui->hn_select->setDataField(ds, QStringLiteral("hn"));
    ui->code_cn_text->setDataField(ds, QStringLiteral("code_cn"));
    ui->cxDBDateEdit1->setDataField(ds, QStringLiteral("screen_date"));
    ui->cxDBLookupComboBox1->setListSource(&opduser_cds, QStringLiteral("loginname"), QStringLiteral("name"));
    ui->cxDBLookupComboBox1->setDataField(ds, QStringLiteral("staff"));
    // Radio groups and notes are bound to the field named by their own object name, so a renamed
    // widget loses its column.
    for (widgets::DBRadioGroup* group : {ui->purpose_test, ui->risk_test, ui->decision_test, ui->now, ui->blood_more})
        group->setDataField(ds, group->objectName());
    for (widgets::DBEdit* note : {ui->purpose_test_note, ui->risk_test_note, ui->blood_note})
        note->setDataField(ds, note->objectName());
    ui->now_date->setDataField(ds, QStringLiteral("now_date"));
    ui->now_time->setDataField(ds, QStringLiteral("now_time"));

    // Date and time come from one reading of the clock, so they agree.
    ds->onNewRecord = [](ClientDataSet& d) {
        const QDateTime at = base::now();
        d.fieldByName(u"vn").setAsString(CurrentVN);
        d.fieldByName(u"hn").setAsString(CurrentHN);
        d.fieldByName(u"screen_date").setValue(at.date());
        d.fieldByName(u"screen_time").setValue(at.time());
        try {
            d.fieldByName(u"staff").setAsString(CurrentLoginName);
        } catch (const std::exception&) {
            // the counsellor is the user's to choose when the login does not fit
        }
    };
    ds->beforePost = [this](ClientDataSet& d) { wx_opdscreen_clinic_anonymous_cdsBeforePost(d); };

    connect(ui->cxButton6, &QPushButton::clicked, this, prompts::guard([this] { cxButton6Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    // Disabled until cxTabSheet3Show finds a visit.
    setEnabled(false);
}

ClinicAnonymousPage::~ClinicAnonymousPage() = default;

QComboBox* ClinicAnonymousPage::printerComboBox() const
{
    return ui->printerComboBox;
}

QCheckBox* ClinicAnonymousPage::check_print() const
{
    return ui->check_print;
}

QLineEdit* ClinicAnonymousPage::ptname_text() const
{
    return ui->ptname_text;
}

QPushButton* ClinicAnonymousPage::cxButton1() const
{
    return ui->cxButton1;
}

QPushButton* ClinicAnonymousPage::cxButton6() const
{
    return ui->cxButton6;
}

QString ClinicAnonymousPage::selectText() const
{
    return VisitRowsSelect(table);
}

void ClinicAnonymousPage::cxTabSheet3Show()
{
    ui->printerComboBox->clear();
    // The printer list is refilled on every show from the main window's PrinterNamex, and the
    // first entry is selected.
    ui->printerComboBox->addItems(m_main.PrinterNamex);
    ui->printerComboBox->setCurrentIndex(0);
    // Without a visit the page is disabled and its dataset is left as it was.
    if (CurrentVN.isEmpty()) {
        setEnabled(false);
        return;
    }
    // The counsellor list holds only users found in onlineuser.
    LoadDataSet(opduser_cds,
                QStringLiteral("select * from opduser where loginname in (select kskloginname from onlineuser)"));

    ClientDataSet& ds = wx_opdscreen_clinic_anonymous_cds;
    // showing the page again must not drop what the user has not saved yet
    if (!HasUnsavedRows(ds)) {
        LoadDataSet(ds, selectText());
        // a new record takes the HN with its defaults, so that a record only looked at holds nothing to keep
        if (ds.isEmpty()) {
            ds.append();
        } else {
            // An existing row is put into edit mode with the current HN written over its stored
            // one.
            ds.edit();
            ds.fieldByName(u"hn").setAsString(CurrentHN);
        }
    }
    ui->ptname_text->setText(GetPatientName(CurrentHN));
    setEnabled(true);
}

void ClinicAnonymousPage::wx_opdscreen_clinic_anonymous_cdsBeforePost(ClientDataSet& ds)
{
    // RequireVisit runs for every post, inserts and edits alike.
    RequireVisit();
    if (ds.state() != ClientDataSet::State::Insert)
        return;
    // The id and case number are set only on insert. A case number typed by the user is kept, and
    // only a blank one takes the next serial.
    ds.fieldByName(u"wx_opdscreen_clinic_anonymous_id")
        .setAsInteger(GetSerialNumber(QStringLiteral("wx_opdscreen_clinic_anonymous_id")));
    dataset::Field caseNumber = ds.fieldByName(u"code_cn");
    if (caseNumber.asString().trimmed().isEmpty())
        caseNumber.setAsString(
            ClinicCaseNumber(base::now(), GetSerialNumber(QStringLiteral("wx_opdscreen_clinic_anonymous_code_cn"))));
}

bool ClinicAnonymousPage::saveRecord()
{
    ClientDataSet& ds = wx_opdscreen_clinic_anonymous_cds;
    // Pending edits are posted before the transaction, so the transaction sees the row as it will
    // be written.
    SaveTransaction::post(ds);
    return SaveTransaction::run([&](SaveTransaction& save) {
        // The visit is locked only when rows are added, and before the check for another machine's
        // record, so that check and the write come after the lock.
        if (AddsRows(ds))
            LockVisit(save);
        save.settle(ds, selectText());
        RefuseSecondRecord(save, ds, table,
                           QStringLiteral("แบบบันทึกการให้การปรึกษาของ visit นี้ถูกบันทึกจากเครื่องอื่นแล้ว จึงไม่บันทึกซ้ำ"
                                          " (กด ลบข้อมูล แล้วเปิดหน้านี้ใหม่เพื่อดูข้อมูลที่บันทึกไว้)"));
        save.apply(ds, selectText());
        // Callers test the result of run: false stops printing, closing and the reload after a
        // delete.
        return save.commit();
    });
}

void ClinicAnonymousPage::cxButton6Click()
{
    ClientDataSet& ds = wx_opdscreen_clinic_anonymous_cds;
    if (!ds.active())
        return;
    if (ds.state() == ClientDataSet::State::Insert)
        ds.post(); // the button keeps a new record even as it was started
    if (!saveRecord())
        return;
    // The form is printed for the saved row's vn, or for CurrentVN when the dataset is empty.
    if (ui->check_print->isChecked())
        m_main.PrintClinicAnonymousForm(ds.isEmpty() ? CurrentVN : ds.fieldByName(u"vn").asString());
    // closing would drop what the other pages still hold
    if (m_main.ui->Auto_close->isChecked() && !OtherRecordsUnsaved(m_main, nullptr))
        m_main.close();
}

void ClinicAnonymousPage::cxButton1Click()
{
    ClientDataSet& ds = wx_opdscreen_clinic_anonymous_cds;
    if (!ds.active())
        return;
    if (prompts::userPrompts().ask(QStringLiteral("Please confirm delete data ?"), prompts::Buttons::YesNo)
        != prompts::Answer::Yes)
        return;
    // A record being inserted or an existing row is deleted; with neither, the save still runs
    // with nothing to remove.
    if (ds.state() == ClientDataSet::State::Insert || !ds.isEmpty())
        ds.deleteRecord();
    if (!SaveTransaction::saveOne(ds, selectText()))
        return;
    // Showing the page again reloads it from the server when nothing is left unsaved, and appends
    // a fresh record when the visit now has none.
    cxTabSheet3Show();
}
