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
    };
    return openers;
}
