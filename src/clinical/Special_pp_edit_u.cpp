/*
 * Builds the screening tick-list window, whose 22 tabs each list pp_special_type rows. Most tabs
 * select a range of codes with BETWEEN. The window opens maximised, with rows 50 px high.
 */
#include "clinical/Special_pp_edit_u.h"

#include "ui_Special_pp_edit_f.h"

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from pp_special_type  where (pp_special_code between "1B0030" and "1B0049" or         pp_special_code between "1B30" and "1B41" ) )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where (pp_special_code between "1B0260" and "1B0279"  or         pp_special_code between "1B030" and "1B037" ) )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B0280" and "1B0289" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B1130" and "1B1169"          )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B1170" and "1B1179" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B1200" and "1B1209" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B1220" and "1B1239" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B1240" and "1B1259" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B1260" and "1B1289" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B130" and "1B149" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B150" and "1B169" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B170" and "1B179" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B180" and "1B189" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B200" and "1B209" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B210" and "1B219" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B220" and "1B239" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B240" and "1B249" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B250" and "1B259" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where (pp_special_code between "1B30" and "1B41" or pp_special_code between "1B260" and "1B262") )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B0060" and "1B0061" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code between "1B0210" and "1B0212" )sql"),
    QStringLiteral(R"sql(select * from pp_special_type  where pp_special_code in("1C00","1C01","1C10","1C21","1C20",  "1B010","1B0100","1B0101","1B011","1B0110","1B0111") )sql"),
};

} // namespace

TSpecial_pp_edit_f::TSpecial_pp_edit_f(QWidget* parent)
    : SpecialPPTickList(parent)
    , ui(std::make_unique<Ui::TSpecial_pp_edit_f>())
{
    ui->setupUi(this);
    // The form must have 22 pages, each with a grid, to match the 22 SELECTs.
    setUp(ui->cxPageControl1, tabSelects, 50, ui->cxButton2);
    // The window opens maximised rather than at its designed size.
    setWindowState(Qt::WindowMaximized);
}

TSpecial_pp_edit_f::~TSpecial_pp_edit_f() = default;
