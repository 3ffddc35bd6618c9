/*
 * Adds to the visit's diagnoses every code of a doctor's formula, chosen by its keyword.
 * FormCreate loads the active ICD-10 names for the grid's name column and the list of keywords.
 * The append button reloads ovstdiag_cds for the visit and appends one posted row for each formula
 * code the list lacks. The save button writes the whole list with SaveTogether, and cancel closes
 * without writing. The grid only shows rows and lets the date be edited.
 */
#include "clinical/icd10_for_Special_pp_u.h"

#include "clinical/PsychiatryCommon.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"

#include "ui_icd10_for_Special_pp_f.h"

using dataset::ClientDataSet;
using widgets::GridColumn;

Ticd10_for_Special_pp_f::Ticd10_for_Special_pp_f(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::Ticd10_for_Special_pp_f>())
{
    ui->setupUi(this);
    // The keyword is both the shown column and the key, so the combo's text is the keyword the
    // append button looks up.
    ui->cxLookupComboBox1->setListSource(&icd10doctor_cds, QStringLiteral("keyword"), QStringLiteral("keyword"));

    widgets::DataGrid* grid = ui->cxGrid1;
    grid->setColumns({GridColumn::field(QStringLiteral("ovst_diag_id"), QStringLiteral("id")).setReadOnly().setWidth(90),
                      GridColumn::field(QStringLiteral("icd10")).setReadOnly().setWidth(80),
                      GridColumn::lookup(QStringLiteral("icd10"), QStringLiteral("icd10 name"), &icd101_cds,
                                         QStringLiteral("code"), QStringLiteral("name"))
                          .setReadOnly()
                          .setWidth(320),
                      GridColumn::field(QStringLiteral("diagtype")).setReadOnly().setWidth(70),
                      GridColumn::field(QStringLiteral("icd103")).setReadOnly().setWidth(70),
                      GridColumn::field(QStringLiteral("doctor")).setReadOnly().setWidth(80),
                      GridColumn::field(QStringLiteral("vstdate"), QStringLiteral("วันที่")).setWidth(110)});
    // Rows come only from the append button; none can be added or removed in the grid.
    grid->setAppendAllowed(false);
    grid->setDeleteAllowed(false);
    grid->setDataSet(&ovstdiag_cds);

    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton4, &QPushButton::clicked, this, prompts::guard([this] { cxButton4Click(); }));

    // The lookups are loaded once, when the window is made, not at each showing.
    prompts::Guarded([this] { FormCreate(); });
}

Ticd10_for_Special_pp_f::~Ticd10_for_Special_pp_f() = default;

widgets::LookupComboBox* Ticd10_for_Special_pp_f::cxLookupComboBox1() const
{
    return ui->cxLookupComboBox1;
}

widgets::DataGrid* Ticd10_for_Special_pp_f::cxGrid1() const
{
    return ui->cxGrid1;
}

QString Ticd10_for_Special_pp_f::selectSql() const
{
    return QStringLiteral("select * from ovstdiag  where vn=") + SqlStr(fvn);
}

void Ticd10_for_Special_pp_f::FormCreate()
{
    LoadDataSet(icd101_cds, QStringLiteral("select * from icd101 where active_status=\"Y\""));
    // group by keeps one row per keyword, and the empty keyword is left out of the choices.
    LoadDataSet(icd10doctor_cds, QStringLiteral("select * from icd10doctor   where keyword <>\"\" group by keyword "));
}

bool Ticd10_for_Special_pp_f::listHas(QStringView field, const QString& value) const
{
    // The text compare ignores case, so "e119" counts as already listed when "E119" is.
    const int column = ovstdiag_cds.fieldIndex(field);
    for (int row = 0; row < ovstdiag_cds.rowCount(); ++row)
        if (ovstdiag_cds.rowText(row, column).compare(value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Ticd10_for_Special_pp_f::cxButton3Click()
{
    // The visit's diagnoses are reloaded before the keyword is checked, so even an empty keyword
    // refreshes the grid.
    LoadDataSet(ovstdiag_cds, selectSql());
    const QString keyword = ui->cxLookupComboBox1->text();
    if (keyword.isEmpty())
        return; // the diagnoses of no formula, not the codes filed under an empty keyword
    LoadDataSet(icd10doctor_x_cds, QStringLiteral("select * from icd10doctor  where keyword =") + SqlStr(keyword));
    if (icd10doctor_x_cds.isEmpty())
        return;

    // An invalid vstdate means the visit has no ovst row. Nothing is appended, since every new row
    // needs the visit date.
    const QVariant vstdate = GetSQLValue(QStringLiteral("select vstdate from ovst where vn=") + SqlStr(fvn));
    if (!vstdate.isValid()) {
        prompts::userPrompts().showMessage(QStringLiteral("invalid visit %1 !").arg(fvn), prompts::Icon::Warning);
        return;
    }
    const QVariant vsttime = GetSQLValue(QStringLiteral("select vsttime from ovst where vn=") + SqlStr(fvn));
    const QString hospital = GetHospitalCode();

    // the list holds the stored diagnoses and those appended here, so a code listed twice is appended once
    for (icd10doctor_x_cds.first(); !icd10doctor_x_cds.eof(); icd10doctor_x_cds.next()) {
        const QString code = icd10doctor_x_cds.fieldByName(u"icdcode").asString();
        // A formula row with no code is skipped. So is a code already on the list, whether stored
        // or appended earlier in this loop.
        if (code.isEmpty() || listHas(u"icd10", code))
            continue;
        // This is asked for each code, so the first appended code becomes principal ("1") only
        // when the list has none, and every later one gets "4". For example, a visit without a
        // principal and a formula of E119 and I10 gets E119 as 1 and I10 as 4.
        const bool hasPrincipal = listHas(u"diagtype", QStringLiteral("1"));
        // whatever can fail is asked before the row is begun, so no half-filled row is left behind
        const int id = GetSerialNumber(QStringLiteral("ovst_diag_id"));
        ovstdiag_cds.append();
        const auto set = [this](QStringView field, const QVariant& value) {
            ovstdiag_cds.fieldByName(field).setValue(value);
        };
        set(u"ovst_diag_id", id);
        set(u"vn", fvn);
        set(u"icd10", code);
        set(u"hn", fhn);
        set(u"vstdate", vstdate);
        set(u"vsttime", vsttime);
        set(u"diagtype", hasPrincipal ? QStringLiteral("4") : QStringLiteral("1"));
        set(u"icd103", code.left(3));
        set(u"hcode", hospital);
        set(u"doctor", CurrentDoctorCode);
        set(u"hos_guid", GetNewGUID());
        // The row is posted at once, so listHas already sees it for the next code.
        ovstdiag_cds.post();
    }
}

void Ticd10_for_Special_pp_f::cxButton2Click()
{
    // a formula is written whole or not at all
    if (ovstdiag_cds.active())
        SaveTogether({{&ovstdiag_cds, selectSql()}});
    accept();
}

void Ticd10_for_Special_pp_f::cxButton4Click()
{
    // Rows appended here and not saved are not written by this window.
    reject();
}
