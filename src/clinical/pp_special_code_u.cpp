/*
 * Shows the special prevention codes in a read-only grid in a window that opens maximized, with a
 * footer counting the codes listed. The list stays empty until "ค้นหา" reads the whole table.
 */
#include "clinical/pp_special_code_u.h"

#include "data/WXDMu.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"

#include "ui_pp_special_code_f.h"

using widgets::GridColumn;

Tpp_special_code_f::Tpp_special_code_f(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMaximizeButtonHint)
    , ui(std::make_unique<Ui::Tpp_special_code_f>())
{
    ui->setupUi(this);
    pp_special_code_cds.setObjectName(QStringLiteral("pp_special_code_cds"));

    widgets::DataGrid* grid = ui->cxGrid1;
    grid->setColumns({GridColumn::field(QStringLiteral("code")).setWidth(120),
                      GridColumn::field(QStringLiteral("name")).setWidth(420),
                      GridColumn::field(QStringLiteral("pp_special_code_group")).setWidth(200),
                      GridColumn::field(QStringLiteral("pp_special_code_subgroup")).setWidth(200)});
    // The footer counts rows by their code, so it shows how many codes the last search listed.
    grid->setFooterSummaries({widgets::FooterSummary::count(QStringLiteral("code"))});
    grid->setReadOnly(true);
    grid->setDataSet(&pp_special_code_cds);

    connect(ui->cxButton4, &QPushButton::clicked, this, prompts::guard([this] { cxButton4Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    setWindowState(Qt::WindowMaximized);
}

Tpp_special_code_f::~Tpp_special_code_f() = default;

widgets::DataGrid* Tpp_special_code_f::cxGrid1() const
{
    return ui->cxGrid1;
}

void Tpp_special_code_f::cxButton4Click()
{
    // The dataset is closed first, so each press reads the table afresh instead of keeping the
    // rows of an earlier search.
    pp_special_code_cds.close();
    LoadDataSet(pp_special_code_cds, QStringLiteral("select * from pp_special_code order by code,name"));
}

void Tpp_special_code_f::cxButton1Click()
{
    reject();
}
