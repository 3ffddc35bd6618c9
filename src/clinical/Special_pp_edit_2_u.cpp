/*
 * Builds the elderly special prevention tick-list window. It has 13 tabs, each filled by one fixed
 * SELECT on pp_special_type. Tabs 11 to 13 each carry a pair of boxes, "select all" and "clear",
 * which act as an either-or switch. The handlers share one routine that unticks the partner box
 * and sets every row of the tab. Another button opens the ICD-10 formula window for the current
 * visit.
 */
#include "clinical/Special_pp_edit_2_u.h"

#include "ui_Special_pp_edit_2_f.h"

#include "clinical/icd10_for_Special_pp_u.h"
#include "data/WXDMuGlobals.h"
#include "ui/Guarded.h"

#include <QCheckBox>

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1280","1B1281","1B1282") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1230","1B1231","1B1232","1B1234","1B1235","1B1239") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1260","1B1261","1B1269") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1240","1B1241","1B1242","1B1243","1B1244","1B1245","1B1250","1B1251","1B1252","1B1253","1B1254","1B1255","1B1256","1B1257","1B1258") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1220","1B1221","1B1223","1B1224","1B1225","1B1226","1B1229") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B0280","1B0281","1B0282","1B0283","1B0284","1B0285","1B0286","1B0287","1B0289") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1270","1B1271","1B1272") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1200","1B1201","1B1202","1B1209") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1283","1B1284","1B1285") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1273","1B1274","1B1275") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B0280","1B1200","1B1220","1B1240","1B1243",  "1B1250","1B1253","1B1256","1B1260","1B1270",  "1B1273","1B1280","1B600","1B52","1B1230",  "1B1150","1B1284","1B1140","1K10") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1220","1B1200","1K10","1B700","1B710","1B0280","1B1284","1B720","1B730") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B1223","1B1202","1K11","1B701","1B711","1B0212","1B0281","1B1285","1B721","1B731") )sql"),
};

} // namespace

TSpecial_pp_edit_2_f::TSpecial_pp_edit_2_f(QWidget* parent)
    : SpecialPPTickList(parent)
    , ui(std::make_unique<Ui::TSpecial_pp_edit_2_f>())
{
    ui->setupUi(this);
    // The form must have exactly 13 pages, one for each entry in tabSelects, and a grid on every
    // page, or setUp throws. Rows are 40 px high, and cxButton2 becomes the save button.
    setUp(ui->cxPageControl1, tabSelects, 40, ui->cxButton2);
    // Each box is paired with its handler through a member-function pointer, so one connect loop
    // serves all six boxes.
    const std::pair<QCheckBox*, void (TSpecial_pp_edit_2_f::*)()> boxes[] = {
        {ui->CheckAll, &TSpecial_pp_edit_2_f::CheckAllPropertiesChange},
        {ui->CheckAll_12, &TSpecial_pp_edit_2_f::CheckAll_12PropertiesChange},
        {ui->CheckAll_13, &TSpecial_pp_edit_2_f::cxCheckBox2PropertiesChange},
        {ui->UnCheck, &TSpecial_pp_edit_2_f::UnCheckPropertiesChange},
        {ui->UnCheck_12, &TSpecial_pp_edit_2_f::UnCheck_12PropertiesChange},
        {ui->UnCheck_13, &TSpecial_pp_edit_2_f::UnCheck_13PropertiesChange}};
    // Each toggle, in either direction, runs its handler under prompts::guard. Only ticking a box
    // does anything, because boxChanged returns early for an unticked box.
    for (const auto& [box, handler] : boxes)
        connect(box, &QCheckBox::toggled, this, prompts::guard([this, handler] { (this->*handler)(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
}

TSpecial_pp_edit_2_f::~TSpecial_pp_edit_2_f() = default;

QCheckBox* TSpecial_pp_edit_2_f::CheckAll() const
{
    return ui->CheckAll;
}

QCheckBox* TSpecial_pp_edit_2_f::UnCheck() const
{
    return ui->UnCheck;
}

QCheckBox* TSpecial_pp_edit_2_f::CheckAll_12() const
{
    return ui->CheckAll_12;
}

QCheckBox* TSpecial_pp_edit_2_f::UnCheck_12() const
{
    return ui->UnCheck_12;
}

QCheckBox* TSpecial_pp_edit_2_f::CheckAll_13() const
{
    return ui->CheckAll_13;
}

QCheckBox* TSpecial_pp_edit_2_f::UnCheck_13() const
{
    return ui->UnCheck_13;
}

// tab is 1-based and matches the tab numbers in the handlers, so 11 means the eleventh entry of
// tabSelects.
void TSpecial_pp_edit_2_f::boxChanged(int tab, QCheckBox* box, QCheckBox* partner, bool selectAll)
{
    if (!box->isChecked())
        return;
    // Unticking the partner fires its own toggled handler. That handler finds its box unticked and
    // returns, so the two boxes never call each other in a loop.
    partner->setChecked(false);
    // Every row's tick field of that tab is set to "1" for select-all or "0" for clear.
    setAllTicked(tab, selectAll);
}

// CheckAll and UnCheck belong to tab 11, the _12 boxes to tab 12, and the _13 boxes to tab 13.
void TSpecial_pp_edit_2_f::CheckAllPropertiesChange()
{
    boxChanged(11, ui->CheckAll, ui->UnCheck, true);
}

void TSpecial_pp_edit_2_f::CheckAll_12PropertiesChange()
{
    boxChanged(12, ui->CheckAll_12, ui->UnCheck_12, true);
}

void TSpecial_pp_edit_2_f::cxCheckBox2PropertiesChange()
{
    boxChanged(13, ui->CheckAll_13, ui->UnCheck_13, true);
}

void TSpecial_pp_edit_2_f::UnCheckPropertiesChange()
{
    boxChanged(11, ui->UnCheck, ui->CheckAll, false);
}

void TSpecial_pp_edit_2_f::UnCheck_12PropertiesChange()
{
    boxChanged(12, ui->UnCheck_12, ui->CheckAll_12, false);
}

void TSpecial_pp_edit_2_f::UnCheck_13PropertiesChange()
{
    boxChanged(13, ui->UnCheck_13, ui->CheckAll_13, false);
}

void TSpecial_pp_edit_2_f::cxButton1Click()
{
    // The formula window lives on the stack, so it is destroyed when the modal run ends. The visit
    // and patient must be set before it is shown, because its loading reads them.
    Ticd10_for_Special_pp_f formula;
    formula.fvn = CurrentVN;
    formula.fhn = CurrentHN;
    prompts::userPrompts().execModal(formula);
}
