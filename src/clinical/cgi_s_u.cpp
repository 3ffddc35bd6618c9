/*
 * Edits the visit's single CGI-S row. FormShow runs when the window is shown and either puts the
 * stored row into edit or inserts a new one filled from the visit. The score, clinic and diagnosis
 * edits are bound to fields of that row in cgi_cds. Save writes cgi_cds through SaveTogether with
 * the same select that loaded it. Delete removes the stored row, or drops the new one, before that
 * same write. Closing with cxButton1 writes nothing.
 */
#include "clinical/cgi_s_u.h"

#include "base/Clock.h"
#include "clinical/PsychiatryCommon.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "ui/Guarded.h"

#include "ui_cgi_s_f.h"


Tcgi_s_f::Tcgi_s_f(QWidget* parent)
    : ShowingDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::Tcgi_s_f>())
{
    ui->setupUi(this);

    // Each choice stores its digit as text in cgis_score, from "1" for normal up to "7".
    ui->cxDBRadioGroup1->setItems({{QStringLiteral("1. Normal, not at all ill"), QStringLiteral("1")},
                                   {QStringLiteral("2. Borderline mentally ill"), QStringLiteral("2")},
                                   {QStringLiteral("3. Mildly ill"), QStringLiteral("3")},
                                   {QStringLiteral("4. Moderately ill"), QStringLiteral("4")},
                                   {QStringLiteral("5. Markedly ill"), QStringLiteral("5")},
                                   {QStringLiteral("6. Severely ill"), QStringLiteral("6")},
                                   {QStringLiteral("7. Extremely ill"), QStringLiteral("7")}},
                                  2);
    ui->cxDBRadioGroup2->setItems({{QStringLiteral("1. นิติจิตเวช"), QStringLiteral("1")},
                                   {QStringLiteral("2. จิตเวชยา/สารเสพติด"), QStringLiteral("2")},
                                   {QStringLiteral("3. จิตเวชเด็กและวัยรุ่น"), QStringLiteral("3")},
                                   {QStringLiteral("4. จิตเวชสูงอายุ"), QStringLiteral("4")}});

    ui->pdxEdit->setDataField(&cgi_cds, QStringLiteral("pdx"));
    ui->dx0Edit->setDataField(&cgi_cds, QStringLiteral("dx0"));
    ui->dx1Edit->setDataField(&cgi_cds, QStringLiteral("dx1"));
    ui->cxDBRadioGroup1->setDataField(&cgi_cds, QStringLiteral("cgis_score"));
    ui->cxDBRadioGroup2->setDataField(&cgi_cds, QStringLiteral("clinic"));

    // The side list picks the page. Setting row 0 last, once the connection exists, brings the
    // first page up.
    connect(ui->cxPageTabs, &QListWidget::currentRowChanged, ui->cxPageControl1, &QStackedWidget::setCurrentIndex);
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));

    ui->cxPageTabs->setCurrentRow(0);
}

Tcgi_s_f::~Tcgi_s_f() = default;

QString Tcgi_s_f::selectSql() const
{
    return QStringLiteral("select * from cgi where vn=") + SqlStr(fvn);
}

void Tcgi_s_f::FormShow()
{
    ui->headerLabel->setText(PsychPatientHeader(fhn, fvn));
    LoadDataSet(cgi_cds, selectSql());
    // On an existing row only the update time is refreshed; its date, patient and diagnoses stay
    // untouched.
    if (!cgi_cds.isEmpty()) {
        // the stored diagnoses stay as they were when the row was made
        cgi_cds.edit();
        cgi_cds.fieldByName(u"dupdate").setAsDateTime(base::now());
        ui->cxButton3->setEnabled(true);
        return;
    }

    // The new row is inserted but not posted, so nothing is stored unless "บันทึก" is pressed.
    cgi_cds.insert();
    const auto set = [this](QStringView field, const QVariant& value) { cgi_cds.fieldByName(field).setValue(value); };
    set(u"id", GetSerialNumberAboveLargest(QStringLiteral("cgi_id"), QStringLiteral("cgi"), QStringLiteral("id")));
    set(u"hcode", GetHospitalCode());
    set(u"vdate", GetSQLValue(QStringLiteral("select vstdate from ovst where vn=") + SqlStr(fvn)));
    set(u"vn", fvn);
    set(u"hn", fhn);
    set(u"sex", GetSQLValue(QStringLiteral("select sex from vn_stat where vn=") + SqlStr(fvn)));
    set(u"dob", GetSQLValue(QStringLiteral("select birthday from patient where hn=") + SqlStr(fhn)));
    // Each diagnosis column is copied from the vn_stat column of the same name, for example dx2
    // from vn_stat.dx2.
    for (const QString& dx : QStringList{"pdx", "dx0", "dx1", "dx2", "dx3"})
        set(dx, GetSQLValue(QStringLiteral("select %1 from vn_stat where vn=").arg(dx) + SqlStr(fvn)));
    set(u"user", CurrentLoginName);
    set(u"dupdate", base::now());
    // Delete is offered for a new row too; there it only drops the insert.
    ui->cxButton3->setEnabled(true);
}

void Tcgi_s_f::cxButton2Click()
{
    SaveTogether({{&cgi_cds, selectSql()}});
    accept();
}

void Tcgi_s_f::cxButton3Click()
{
    if (prompts::userPrompts().ask(QStringLiteral("Confirm delete !"), prompts::Buttons::OkCancel,
                                   prompts::Icon::Error)
        != prompts::Answer::Ok)
        return;
    // A new row has never been stored, so cancelling it leaves cgi_cds empty and the write below
    // has nothing to remove.
    if (cgi_cds.state() == dataset::ClientDataSet::State::Insert)
        cgi_cds.cancel();
    if (!cgi_cds.isEmpty())
        cgi_cds.deleteRecord(); // the pending edit goes with it
    // This sends the deletion before the window closes; for a cancelled new row there is nothing
    // to send.
    SaveTogether({{&cgi_cds, selectSql()}});
    accept();
}
