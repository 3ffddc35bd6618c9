/*
 * Builds a two-tab special prevention tick-list window. Each tab lists fixed pp_special_type
 * codes, with rows 40 px high and cxButton2 as the save button.
 */
#include "clinical/Special_pp_edit_5_u.h"

#include "ui_Special_pp_edit_5_f.h"

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B600","1B601","1B602","1B603","1B604","1B609","1B610","1B611","1B612") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B620","1B621","1B622","1B623","1B630","1B631","1B632","1B633","1B640"  ,"1B641","1B642","1B643","1B650","1B651","1B652","1B653","1C00") )sql"),
};

} // namespace

TSpecial_pp_edit_5_f::TSpecial_pp_edit_5_f(QWidget* parent)
    : SpecialPPTickList(parent)
    , ui(std::make_unique<Ui::TSpecial_pp_edit_5_f>())
{
    ui->setupUi(this);
    // The form must have exactly two pages, each holding a grid.
    setUp(ui->cxPageControl1, tabSelects, 40, ui->cxButton2);
}

TSpecial_pp_edit_5_f::~TSpecial_pp_edit_5_f() = default;
