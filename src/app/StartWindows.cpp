#include "app/StartWindows.h"

#include "clinical/Special_pp_edit_2_u.h"
#include "clinical/Special_pp_edit_3_u.h"
#include "clinical/Special_pp_edit_4_u.h"
#include "clinical/Special_pp_edit_5_u.h"
#include "clinical/Special_pp_edit_6_u.h"
#include "clinical/Special_pp_edit_u.h"
#include "clinical/TickList.h"
#include "clinical/ovst_community_service_edit_2_u.h"
#include "clinical/ovst_community_service_edit_u.h"
#include "ui/UserPrompts.h"

namespace {

template <typename Window>
void showModal()
{
    Window window;
    prompts::userPrompts().execModal(window);
}

// The community rows are written only while the staff box shows a name: without one, ticks would be lost.
template <typename Window>
void showCommunityWindow()
{
    if (CommunityStaffChosen())
        showModal<Window>();
}

} // namespace

StartWindowOpeners& startWindowOpeners()
{
    static StartWindowOpeners openers{
        .Fcolorchart = [](const QString&, const QString&) {},
        .Fcolorchart_2 = [](const QString&, const QString&) {},
        .ipt_oper_order_edit_f = [] {},
        .Custom_Tool_f = [] {},
        .system_setting_f = [] {},
        .sys_app_f = [] {},
        .vn_stat_log_f = [] {},
        .RevaDebt_OPD_F = [] {},
        .update_now = [] {},
        .Special_pp_edit_f = [] { showModal<TSpecial_pp_edit_f>(); },
        .Special_pp_edit_2_f = [] { showModal<TSpecial_pp_edit_2_f>(); },
        .Special_pp_edit_3_f = [] { showModal<TSpecial_pp_edit_3_f>(); },
        .Special_pp_edit_4_f = [] { showModal<TSpecial_pp_edit_4_f>(); },
        .Special_pp_edit_5_f = [] { showModal<TSpecial_pp_edit_5_f>(); },
        .Special_pp_edit_6_f = [] { showModal<TSpecial_pp_edit_6_f>(); },
        .ovst_community_service_edit_f = [] { showCommunityWindow<Tovst_community_service_edit_f>(); },
        .ovst_community_service_edit_2_f = [] { showCommunityWindow<Tovst_community_service_edit_2_f>(); },
    };
    return openers;
}
