/*
 * Edits the lot of the well-baby window's current vaccine row, working directly on that window's
 * vaccine rows and lot list and keeping no data of its own. FormShow puts the vaccine's name in
 * its box first, because the vaccine's group is found by that name, and the group decides both the
 * lots offered and the expiry looked up when one is picked.
 */
#include "clinical/person_wbc_vaccine_detail_u.h"

#include "clinical/person_wbc_service_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuLookups.h"
#include "dataset/ClientDataSet.h"
#include "ui/Guarded.h"
#include "widgets/LookupComboBox.h"

#include "ui_person_wbc_vaccine_detail_f.h"

Tperson_wbc_vaccine_detail_f::Tperson_wbc_vaccine_detail_f(Tperson_wbc_service_f& owner, QWidget* parent)
    : ShowingDialog(parent)
    , m_owner(owner)
    , ui(std::make_unique<Ui::Tperson_wbc_vaccine_detail_f>())
{
    ui->setupUi(this);
    // The box lists and stores the same column, so the lot text shown is also the value written
    // into the row's vaccine_lotno.
    ui->vaccine_lotno->setListSource(owner.person_vaccine_group_lot_cds.get(), QStringLiteral("vaccine_lot"),
                                     QStringLiteral("vaccine_lot"));
    ui->vaccine_lotno->setDataField(owner.person_wbc_vaccine_detail_cds.get(), QStringLiteral("vaccine_lotno"));
    // after the box has written the lot into the row
    connect(ui->vaccine_lotno, &widgets::LookupComboBox::picked, this,
            prompts::guard([this] { vaccine_lotnoChange(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
}

Tperson_wbc_vaccine_detail_f::~Tperson_wbc_vaccine_detail_f() = default;

QString Tperson_wbc_vaccine_detail_f::vaccineGroup() const
{
    // Reads the name now in the box and joins it to person_vaccine through the export vaccine
    // code, so it only gives the vaccine's group once FormShow has filled that box.
    return GetSQLValueText(QStringLiteral("select vaccine_group from person_vaccine p1,wbc_vaccine a1   where "
                                          "a1.export_vaccine_code = p1.export_vaccine_code  and  a1.wbc_vaccine_name =")
                           + SqlStr(ui->wbc_vaccine_name->text()));
}

void Tperson_wbc_vaccine_detail_f::FormShow()
{
    ui->wbc_vaccine_name->setText(GetSQLValueText(
        QStringLiteral("select wbc_vaccine_name from wbc_vaccine   where wbc_vaccine_id=") + SqlStr(fwbc_vaccine_id)));
    // Only lots of the group that are marked active ("Y") are offered.
    LoadDataSet(*m_owner.person_vaccine_group_lot_cds,
                QStringLiteral("select vaccine_lot from person_vaccine_group_lot  where vaccine_group=")
                    + SqlStr(vaccineGroup()) + QStringLiteral(" and vaccine_lot_active=\"Y\""));
}

void Tperson_wbc_vaccine_detail_f::vaccine_lotnoChange()
{
    const QVariant expiry = GetSQLValue(
        QStringLiteral("select expire_date from person_vaccine_group_lot  where vaccine_group = ")
        + SqlStr(vaccineGroup()) + QStringLiteral(" and vaccine_lot=") + SqlStr(ui->vaccine_lotno->text()));
    dataset::ClientDataSet& row = *m_owner.person_wbc_vaccine_detail_cds;
    // The row is opened for editing before the expiry goes in; the change stays pending until
    // "บันทึก" posts it.
    row.edit();
    // a lot without a row or without a date gives no expiry, never a made-up one
    row.fieldByName(u"vaccine_expire_date").setValue(expiry);
}

void Tperson_wbc_vaccine_detail_f::cxButton2Click()
{
    // The lot and expiry are posted into the well-baby window's vaccine row; writing them out is
    // left to that window's own save.
    m_owner.person_wbc_vaccine_detail_cds->post();
    accept();
}

void Tperson_wbc_vaccine_detail_f::cxButton1Click()
{
    reject();
}

void Tperson_wbc_vaccine_detail_f::cxButton3Click()
{
    dataset::ClientDataSet& lots = *m_owner.person_vaccine_group_lot_cds;
    // With an empty list there is no current lot to remove, so the press does nothing.
    if (!lots.isEmpty())
        lots.deleteRecord();
}
