/*
 * Sets up a one-tab tick list of community service types whose codes fall between "1C3" and "1C4"
 * as strings, so "1C31" is included. setUp gives the page control, the select and the save button
 * to CommunityTickList, which loads and saves.
 */
#include "clinical/ovst_community_service_edit_2_u.h"

#include "ui_ovst_community_service_edit_2_f.h"

namespace {

// The SELECT of each tab, in tab order.
const QStringList tabSelects{
    QStringLiteral(R"sql(select * from ovst_community_service_type  where ovst_community_service_type_code between "1C3" and "1C4" )sql"),
};

} // namespace

Tovst_community_service_edit_2_f::Tovst_community_service_edit_2_f(QWidget* parent)
    : CommunityTickList(parent)
    , ui(std::make_unique<Ui::Tovst_community_service_edit_2_f>())
{
    ui->setupUi(this);
    setUp(ui->cxPageControl1, tabSelects, ui->cxButton2);
}

Tovst_community_service_edit_2_f::~Tovst_community_service_edit_2_f() = default;
