/*
 * Builds the single table of openers through which the start window reaches its child windows,
 * each opener making a window for one modal showing and freeing it when it closes. Most entries
 * are instances of small templates: a plain showing, a showing that first sets the window's visit
 * and patient numbers, and a showing that waits on a chosen community staff member. A few entries
 * first set a window class's static hooks, or pass their arguments on, before showing.
 * OpenForCurrentVisit passes the current visit to a visit opener, or tells the user when there is
 * none.
 */
#include "app/StartWindows.h"

#include "admin/UpdateNow.h"
#include "admin/sys_app_u.h"
#include "admin/system_setting_u.h"
#include "admin/vn_stat_log_u.h"
#include "app/start_u.h"
#include "clinical/pp_special_code_u.h"
#include "lookup/PatientSearchU.h"
#include "ui_start_f.h"

#include <QLineEdit>

#include "clinical/Custom_Tool_u.h"
#include "clinical/Special_pp_edit_2_u.h"
#include "clinical/Special_pp_edit_3_u.h"
#include "clinical/Special_pp_edit_4_u.h"
#include "clinical/Special_pp_edit_5_u.h"
#include "clinical/Special_pp_edit_6_u.h"
#include "clinical/Special_pp_edit_u.h"
#include "clinical/TickList.h"
#include "clinical/Ucolorchart.h"
#include "clinical/Ucolorchart_2.h"
#include "clinical/cgi_s_u.h"
#include "clinical/ipt_oper_order_edit_u.h"
#include "clinical/ovst_community_service_edit_2_u.h"
#include "clinical/ovst_community_service_edit_u.h"
#include "clinical/person_anc_service_u.h"
#include "clinical/person_wbc_service_u.h"
#include "clinical/psy_assessment_strain_list_u.h"
#include "clinical/rabies_36_u.h"
#include "clinical/smi_v_u.h"
#include "data/WXDMuGlobals.h"
#include "reports/ReportPrintU.h"
#include "reports/RevaDebt_OPD_u.h"
#include "ui/UserPrompts.h"

namespace {

// A window made for one modal showing: `setup` gives it what its opener passes, then it is shown and freed.
template <typename Window, typename Setup>
void showOnce(Setup setup)
{
    // The window lives on the stack, so it is destroyed as soon as execModal returns; setup runs
    // first so the fields are in place before the window is shown.
    Window window;
    setup(window);
    prompts::userPrompts().execModal(window);
}

template <typename Window>
void showOnce()
{
    // A setup that does nothing, for windows opened without arguments.
    showOnce<Window>([](Window&) {});
}

template <typename Window>
void showForVisit(const QString& vn, const QString& hn)
{
    // Capturing vn and hn by reference holds because setup runs before showOnce returns.
    showOnce<Window>([&](Window& w) {
        w.fvn = vn;
        w.fhn = hn;
    });
}

// The community rows are written only while the staff box shows a name: without one, ticks would be lost.
template <typename Window>
void showCommunityWindow()
{
    if (CommunityStaffChosen())
        showOnce<Window>();
}

} // namespace

StartWindowOpeners& startWindowOpeners()
{
    // A function-local static, built on the first call and shared by every later caller; C++
    // requires the designated initializers to follow the order of the struct's fields.
    static StartWindowOpeners openers{
        .Fcolorchart = showForVisit<TFcolorchart>,
        .Fcolorchart_2 = showForVisit<TFcolorchart_2>,
        .ipt_oper_order_edit_f = showOnce<Tipt_oper_order_edit_f>,
        .Custom_Tool_f = showOnce<TCustom_Tool_f>,
        .system_setting_f = showOnce<Tsystem_setting_f>,
        .sys_app_f = [] {
            // The hook is assigned on every opening, before the window is made, so the window
            // finds it set when it needs it.
            Tsys_app_f::showSpecialCodeList = showOnce<Tpp_special_code_f>;
            showOnce<Tsys_app_f>();
        },
        .vn_stat_log_f = [] {
            Tvn_stat_log_f::ShowPatientSearch = [](QLineEdit* edit) { ShowPatientSearch(edit); };
            showOnce<Tvn_stat_log_f>();
        },
        .RevaDebt_OPD_F = showOnce<TRevaDebt_OPD_F>,
        .update_now = [] {
            // The download drives the main window's progress bar; a started installer ends the program.
            Tstart_f* main = start_f();
            // Without a main window there is no progress bar and the closing step does nothing;
            // main is captured by value, so the callback keeps the pointer seen at this opening.
            update_now(UpdateNowHost{main ? main->ui->ProgressBar1 : nullptr, [main] {
                                         if (main)
                                             main->cxButton3Click();
                                     }});
        },
        .Special_pp_edit_f = showOnce<TSpecial_pp_edit_f>,
        .Special_pp_edit_2_f = showOnce<TSpecial_pp_edit_2_f>,
        .Special_pp_edit_3_f = showOnce<TSpecial_pp_edit_3_f>,
        .Special_pp_edit_4_f = showOnce<TSpecial_pp_edit_4_f>,
        .Special_pp_edit_5_f = showOnce<TSpecial_pp_edit_5_f>,
        .Special_pp_edit_6_f = showOnce<TSpecial_pp_edit_6_f>,
        .ovst_community_service_edit_f = showCommunityWindow<Tovst_community_service_edit_f>,
        .ovst_community_service_edit_2_f = showCommunityWindow<Tovst_community_service_edit_2_f>,
        .rabies_36_f = showForVisit<Trabies_36_f>,
        .cgi_s_f = showForVisit<Tcgi_s_f>,
        .smi_v_f = showForVisit<Tsmi_v_f>,
        .psy_assessment_strain_list_f = showForVisit<Tpsy_assessment_strain_list_f>,
        .person_wbc_service_f =
            [](const QString& fan, const QString& fvn, const QString& fhn) {
                showOnce<Tperson_wbc_service_f>([&](Tperson_wbc_service_f& w) {
                    w.fan = fan;
                    w.fvn = fvn;
                    w.fhn = fhn;
                });
            },
        .person_anc_service_f =
            [](int personId, int ancId) {
                showOnce<Tperson_anc_service_f>([&](Tperson_anc_service_f& w) {
                    w.FPersonID = personId;
                    w.FPersonANCID = ancId;
                });
            },
        .PrintReport =
            [](const QString& name, const QStringList& values) {
                ReportParameters parameters;
                // Only as many values as the parameter set holds are copied: extra values are
                // dropped and unfilled slots keep what a fresh ReportParameters holds, so with
                // three slots, five values copy only the first three.
                for (qsizetype i = 0; i < values.size() && i < qsizetype(parameters.size()); ++i)
                    parameters[i] = values[i];
                ::PrintReport(name, parameters);
            },
    };
    return openers;
}

void OpenForCurrentVisit(const StartWindowOpeners::VisitWindow& window)
{
    // An empty visit number means no visit is chosen, so a message is shown and the window is not
    // opened.
    if (CurrentVN.isEmpty())
        prompts::userPrompts().showMessage(QStringLiteral("ไม่พบ visit number  !"));
    else
        window(CurrentVN, CurrentHN);
}
