/*
 * Builds a one-tab special prevention tick-list window that lists five fixed pp_special_type
 * codes, with cxButton2 as the save button.
 */
#include "clinical/Special_pp_edit_6_u.h"

#include "ui_Special_pp_edit_6_f.h"

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1C21","1I20","1C00","1C01","1C10") )sql"),
};

} // namespace

TSpecial_pp_edit_6_f::TSpecial_pp_edit_6_f(QWidget* parent)
    : SpecialPPTickList(parent)
    , ui(std::make_unique<Ui::TSpecial_pp_edit_6_f>())
{
    ui->setupUi(this);
    // The form must have exactly one page, with a grid on it.
    setUp(ui->cxPageControl1, tabSelects, 40, ui->cxButton2);
}

TSpecial_pp_edit_6_f::~TSpecial_pp_edit_6_f() = default;
