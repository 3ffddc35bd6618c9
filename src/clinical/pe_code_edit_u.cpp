/*
 * Lists every pe_code row in a grid, with the doctor shown as a look-up, and opens
 * Tpe_code_detail_f for a new code or the chosen one. The editor writes to the database itself, so
 * the list is read again each time it closes. The doctors are loaded once at construction and the
 * texts on each showing.
 */
#include "clinical/pe_code_edit_u.h"

#include "clinical/ClinicalData.h"
#include "clinical/pe_code_detail_u.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"

#include "ui_pe_code_edit_f.h"

Tpe_code_edit_f::Tpe_code_edit_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tpe_code_edit_f>())
{
    ui->setupUi(this);
    ShowInFixedGrid(ui->cxGrid1DBTableView1, &pe_code_cds, {
        widgets::GridColumn::field(QStringLiteral("code"), QStringLiteral(" ")).setWidth(70),
        widgets::GridColumn::lookup(QStringLiteral("doctor"), QStringLiteral("แพทย์"), &doctor_cds,
                                    QStringLiteral("code"), QStringLiteral("name"))
            .setWidth(200),
        widgets::GridColumn::field(QStringLiteral("name"), QStringLiteral("CC")).setWidth(420),
    }, true);
    // The footer counts the codes in the list.
    ui->cxGrid1DBTableView1->setFooterSummaries({widgets::FooterSummary::count(QStringLiteral("code"))});

    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));

    prompts::Guarded([this] { LoadDataSet(doctor_cds, QStringLiteral("select * from doctor")); });
}

Tpe_code_edit_f::~Tpe_code_edit_f() = default;

void Tpe_code_edit_f::FormShow()
{
    prompts::Guarded([this] { load(); });
}

void Tpe_code_edit_f::load()
{
    LoadDataSet(pe_code_cds, QStringLiteral("select * from pe_code order by code desc"));
    // With no rows the edit button is disabled, because there is no text to open.
    ui->cxButton2->setEnabled(!pe_code_cds.isEmpty());
}

void Tpe_code_edit_f::cxButton1Click()
{
    // The counter is raised to the largest stored code first: with 57 as the largest, the new code
    // is above 57.
    openEditor(QString::number(
        GetSerialNumberAboveLargest(QStringLiteral("pe_code"), QStringLiteral("pe_code"), QStringLiteral("code"))));
}

void Tpe_code_edit_f::cxButton2Click()
{
    // A recNo of 0 means there is no current row.
    if (pe_code_cds.isEmpty() || pe_code_cds.recNo() == 0)
        return;
    openEditor(pe_code_cds.fieldByName(u"code").asString());
}

void Tpe_code_edit_f::cxButton3Click()
{
    close();
}

void Tpe_code_edit_f::openEditor(const QString& code)
{
    {
        // The editor lives in this inner block, so it is destroyed before load reads the list
        // again.
        Tpe_code_detail_f editor(this);
        editor.fcode = code;
        prompts::userPrompts().execModal(editor);
    }
    // The list is read again after any close of the editor, including a cancel.
    load();
}
