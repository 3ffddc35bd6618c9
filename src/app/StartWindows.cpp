#include "app/StartWindows.h"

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
        .Special_pp_edit_f = [] {},
        .Special_pp_edit_2_f = [] {},
        .Special_pp_edit_3_f = [] {},
        .Special_pp_edit_4_f = [] {},
        .Special_pp_edit_5_f = [] {},
        .Special_pp_edit_6_f = [] {},
        .ovst_community_service_edit_f = [] {},
        .ovst_community_service_edit_2_f = [] {},
    };
    return openers;
}
