// The windows of other parts of the program that the main window opens: each opener shows its window modally
// and frees it. A window that is not part of the program yet has an opener that does nothing, so its trigger
// (a box, a key, a menu entry) is already in place. Tests replace openers to see what was opened.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct StartWindowOpeners {
    using VisitWindow = std::function<void(const QString& fvn, const QString& fhn)>;
    using Window = std::function<void()>;

    VisitWindow Fcolorchart;          // TFcolorchart: cardiovascular risk, first form
    VisitWindow Fcolorchart_2;        // TFcolorchart_2: cardiovascular risk, second form
    Window ipt_oper_order_edit_f;     // Tipt_oper_order_edit_f: inpatient activity orders
    Window Custom_Tool_f;             // TCustom_Tool_f: the tool window of F9
    Window system_setting_f;          // Tsystem_setting_f: feature switches
    Window sys_app_f;                 // Tsys_app_f: registered applications
    Window vn_stat_log_f;             // Tvn_stat_log_f: visit change-log viewer
    Window RevaDebt_OPD_F;            // TRevaDebt_OPD_F: outpatient receivables
    Window update_now;                // the self-update, when the database names a newer build

    // The tick lists of the SPECIAL PP page; they post their rows into the main window's pp_special_cds.
    Window Special_pp_edit_f;         // TSpecial_pp_edit_f: screening
    Window Special_pp_edit_2_f;       // TSpecial_pp_edit_2_f: services for the elderly
    Window Special_pp_edit_3_f;       // TSpecial_pp_edit_3_f: smoking
    Window Special_pp_edit_4_f;       // TSpecial_pp_edit_4_f: child development
    Window Special_pp_edit_5_f;       // TSpecial_pp_edit_5_f: alcohol
    Window Special_pp_edit_6_f;       // TSpecial_pp_edit_6_f: NCD remission
    // The tick lists of the COMUNITY SERVICE page; they post into ovst_community_service_cds.
    Window ovst_community_service_edit_f;   // Tovst_community_service_edit_f: the standard groups
    Window ovst_community_service_edit_2_f; // Tovst_community_service_edit_2_f: behaviour change

    // The windows of the rabies and psychiatry pages, for the current visit.
    VisitWindow rabies_36_f;                  // Trabies_36_f: rabies exposure report
    VisitWindow cgi_s_f;                      // Tcgi_s_f: CGI-S assessment
    VisitWindow smi_v_f;                      // Tsmi_v_f: SMI-V screening
    VisitWindow psy_assessment_strain_list_f; // Tpsy_assessment_strain_list_f: the ST-5 assessments
    // The registers of the accounts page.
    std::function<void(const QString& fan, const QString& fvn, const QString& fhn)>
        person_wbc_service_f;                 // Tperson_wbc_service_f: well-baby register (account 3)
    std::function<void(int FPersonID, int FPersonANCID)>
        person_anc_service_f;                 // Tperson_anc_service_f: postnatal register (account 2)

    // A report printed from a template stored in the database: its name and the values P1 to P10 (those not
    // given are empty).
    std::function<void(const QString& name, const QStringList& values)> PrintReport;
};

// The openers in force.
StartWindowOpeners& startWindowOpeners();

// Opens `window` for the current visit (CurrentVN, CurrentHN); without a visit says "ไม่พบ visit number  !"
// instead.
void OpenForCurrentVisit(const StartWindowOpeners::VisitWindow& window);
