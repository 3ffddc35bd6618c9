/*
 * Edits the image server's list of activities in a grid whose navigator adds and deletes rows. The
 * ward column is a look-up into the HIS ward list. FormShow loads both lists, and cxButton5Click
 * writes the activities with the same select that loaded them and closes only after that write
 * goes through.
 */
#include "clinical/ipt_oper_setting_u.h"

#include "clinical/ClinicalData.h"
#include "data/WXDMu.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"

#include "ui_ipt_oper_setting_f.h"

namespace {

// One select both loads and writes the whole table, so the save covers exactly the rows that were
// shown.
const QString activitiesSql = QStringLiteral("select * from ipt_oper_code_wx ");

} // namespace

Tipt_oper_setting_f::Tipt_oper_setting_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tipt_oper_setting_f>())
{
    ui->setupUi(this);
    widgets::DataGrid* grid = ui->cxGrid1DBTableView1;
    grid->setDataSet(&ipt_oper_code_cds);
    // The ward column stores the ward code and shows the ward's name; its caption is an empty
    // string.
    grid->setColumns({
        widgets::GridColumn::field(QStringLiteral("ipt_oper_code"), QStringLiteral("ID")),
        widgets::GridColumn::field(QStringLiteral("name"), QStringLiteral("ชื่อกิจกรรมพยาบาล")).setWidth(300),
        widgets::GridColumn::field(QStringLiteral("price"), QStringLiteral("ราคา")),
        widgets::GridColumn::lookup(QStringLiteral("ward"), QString(), &ward_cds, QStringLiteral("ward"),
                                    QStringLiteral("name"))
            .setWidth(180),
    });
    grid->setNavigatorVisible(true);   // activities are added and deleted here

    connect(ui->cxButton5, &QPushButton::clicked, this, prompts::guard([this] { cxButton5Click(); }));
    connect(ui->cxButton6, &QPushButton::clicked, this, prompts::guard([this] { cxButton6Click(); }));
}

Tipt_oper_setting_f::~Tipt_oper_setting_f() = default;

void Tipt_oper_setting_f::FormShow()
{
    prompts::Guarded([this] { load(); });
}

void Tipt_oper_setting_f::load()
{
    LoadDataSet(ward_cds, QStringLiteral("select * from ward "));
    LoadImageServerDataSet(ipt_oper_code_cds, activitiesSql);
}

void Tipt_oper_setting_f::cxButton5Click()
{
    // When SavedOrShown returns false the method returns, so the window stays open with the rows
    // still pending; accept only follows a write that went through.
    if (!SavedOrShown(SaveImageServerDataSet(ipt_oper_code_cds, activitiesSql), ipt_oper_code_cds))
        return;
    prompts::userPrompts().showMessage(QStringLiteral("Save Success .."));
    accept();
}

void Tipt_oper_setting_f::cxButton6Click()
{
    reject();
}
