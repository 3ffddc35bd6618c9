/*
 * Builds a special prevention tick-list window of six tabs, each filled by a fixed list of
 * pp_special_type codes. Rows are 40 px high, cxButton2 saves, and the window keeps the size it
 * was designed with.
 */
#include "clinical/Special_pp_edit_3_u.h"

#include "ui_Special_pp_edit_3_f.h"

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B51","1B52") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B501","1B502","1B503") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B504","1B505","1B506","1B509") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B530","1B531","1B532") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B54","1B540","1B541","1B542", "1B55","1B550","1B551","1B552", "1B56","1B560","1B561","1B562","1C01") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1B570","1B571","1B572","1B578") )sql"),
};

} // namespace

TSpecial_pp_edit_3_f::TSpecial_pp_edit_3_f(QWidget* parent)
    : SpecialPPTickList(parent)
    , ui(std::make_unique<Ui::TSpecial_pp_edit_3_f>())
{
    ui->setupUi(this);
    // The form must have exactly six pages with a grid on each, or setUp throws.
    setUp(ui->cxPageControl1, tabSelects, 40, ui->cxButton2);
    // The size is frozen after setupUi, so the user cannot resize the window.
    setFixedSize(size());
}

TSpecial_pp_edit_3_f::~TSpecial_pp_edit_3_f() = default;
