/*
 * Builds a six-tab special prevention tick-list window. Most tabs list pp_special_type codes by
 * name. The fifth tab instead matches a pattern: codes between "1B203" and "1B245" whose first
 * three characters are "1B2" and whose fifth character is 3, 4 or 5.
 */
#include "clinical/Special_pp_edit_4_u.h"

#include "ui_Special_pp_edit_4_f.h"

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B260","1B261","1B262") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B200","1B201","1B202","1B210","1B211","1B212","1B220","1B221","1B222","1B230","1B231","1B232","1B240","1B241","1B242") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B206","1B207","1B216","1B217","1B226"  ,"1B227","1B236","1B237","1B246","1B247","1B256","1B257","1B258","1B259") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B270","1B271","1B272","1B273","1B274","1B275") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B203" and "1B245" and  substring(pp_special_code,1,3)="1B2" and substring(pp_special_code,5,1) in("3","4","5")  )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B800","1B801","1B802","1B803","1B810","1B811","1B812","1B813","1B814") )sql"),
};

} // namespace

TSpecial_pp_edit_4_f::TSpecial_pp_edit_4_f(QWidget* parent)
    : SpecialPPTickList(parent)
    , ui(std::make_unique<Ui::TSpecial_pp_edit_4_f>())
{
    ui->setupUi(this);
    // The form must have six pages, each with a grid, to match the six SELECTs.
    setUp(ui->cxPageControl1, tabSelects, 40, ui->cxButton2);
}

TSpecial_pp_edit_4_f::~TSpecial_pp_edit_4_f() = default;
