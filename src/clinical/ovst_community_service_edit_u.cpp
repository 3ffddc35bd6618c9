/*
 * Fills the fifteen tabs of a community-service tick list, each tab with one SELECT of
 * ovst_community_service_type. Code ranges compare as strings: "1A30" to "1A39" takes "1A305" but
 * not "1A390". Other tabs match words in the type name. setUp gives the page control, the selects
 * and the save button to CommunityTickList, which does the loading and saving.
 */
#include "clinical/ovst_community_service_edit_u.h"

#include "ui_ovst_community_service_edit_f.h"

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_code between "1A000" and "1A029" )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where (ovst_community_service_type_code between "1A200" and "1A219"  or ovst_community_service_type_code in("1D02","1D12","1D13","1E00","1E01","1I05","1I06","1J10","1J24")) )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where (ovst_community_service_type_name like"%แรกเกิด%" ) )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_code between "1A30" and "1A39" )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_code between "1A400" and "1A419" )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_name like"%แรงงาน%" )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_code between "1A430" and "1A439" )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_code between "1B000" and "1B129" )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_code between "1F00" and "1F29" )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where  (ovst_community_service_type_name like"%ทัน%" or ovst_community_service_type_name like"%ฟัน%") )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where  (ovst_community_service_type_name like"%ให้คำแนะนำ%"  or ovst_community_service_type_name like"%ให้ความรู้%"  or ovst_community_service_type_name like"%สุขศึกษา%" ) )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where  ovst_community_service_type_code like "1H%"  and ( ovst_community_service_type_name like "%ประถม%"  or         ovst_community_service_type_name not like "%มัธยม%" or         ovst_community_service_type_name like "%นักเรียน%" ) )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type  where  ovst_community_service_type_code like "1H%"  and  (ovst_community_service_type_name not like "%ประถม%" or        ovst_community_service_type_name like "%มัธยม%" ) )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type   where ( ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคจิต%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรควิตก%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคซึม%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคปัญญา%"  or ovst_community_service_type_name like"%เยี่ยมผู้ป่วยโรคลม%"  or ovst_community_service_type_name like"%พยายามฆ่า%") )sql"),
    QStringLiteral(R"sql(select * from ovst_community_service_type   where ovst_community_service_type_code like "1I%"  )sql"),
};

} // namespace

// The selects are matched to tabs by position, so a new tab needs its select at the same place in
// tabSelects.
Tovst_community_service_edit_f::Tovst_community_service_edit_f(QWidget* parent)
    : CommunityTickList(parent)
    , ui(std::make_unique<Ui::Tovst_community_service_edit_f>())
{
    ui->setupUi(this);
    // setUp runs after setupUi because it needs the page control and the button that setupUi
    // creates.
    setUp(ui->cxPageControl1, tabSelects, ui->cxButton2);
    // The window is fixed at the size it has after setupUi, so the user cannot resize it.
    setFixedSize(size());
}

Tovst_community_service_edit_f::~Tovst_community_service_edit_f() = default;
