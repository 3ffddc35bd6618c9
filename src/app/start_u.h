// The main window: a switchboard of the visit's pages (each page is a unit of its own), with the header, the
// bottom panel, the status bar, and the start-up that brings the program up through one-shot timers:
//
//   FormShow -> recheck (settings file, connection, user pick) -> Timer1 (status, version, visit, alerts)
//     Timer1 -> Timer_start (configuration, own tables, look-up lists) -> Timer_load (the visit's rows)
//     Timer1 -> Timer_setting (which pages are shown; again after the feature switches window)
//
// Every timer is created stopped and stops itself first. A handler started by its timer runs guarded (an
// error ends the handler and is shown); tests call the handlers directly. The visit's rows are loaded only
// after the visit has been read, whichever timer comes first.
#pragma once

#include "dataset/ClientDataSet.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QTimer;
class TJvInterpreterProgram;
class TWXDM;
class StartPage;
class SpecialPPPage;
class CommunityServicePage;
class IcfStatusPage;
class FunctionalPage;
class ClinicAnonymousPage;
class AccountsPage;
class RabiesPage;
class PsychiatryPage;
class HistoryPage;
namespace Ui {
class Tstart_f;
}
namespace text {
class IniFile;
}

class Tstart_f : public QMainWindow {
    Q_OBJECT
public:
    // FormCreate: the data module (unless one exists already), the pages, the printer names, the timers.
    explicit Tstart_f(QWidget* parent = nullptr);
    ~Tstart_f() override;

    // ---- the start-up, in the order it runs ----------------------------------------------------------------
    // Once, when the window is first shown: the settings file's place, this computer's name and address, the
    // caption, the first two pages; starts recheck.
    void FormShow();
    // Reads the settings file and the user's options, connects (after a failed connection: the connection
    // window, then the saved settings once more), picks the user and starts Timer1. Without a settings file,
    // or when the connection still fails, asks for a restart and ends the program.
    void recheckTimer();
    // The user pick: sets CurrentLoginName ("no_user" when none is picked) and CurrentDoctorCode, shows the
    // user's name and loads the lists of staff and service places.
    void check_WXH();
    // Status panels, the build check (a newer stored build starts the update), the visit, the alerts.
    void Timer1Timer();
    // The configuration (StartupConfiguration.h); starts Timer_load.
    void Timer_startTimer();
    // Shows exactly the pages whose switch in sys_var is "Y".
    void Timer_settingTimer();
    // Loads the visit's pp_special and ovst_community_service rows.
    void Timer_loadTimer();

    // ---- the window's own keys, boxes and commands ---------------------------------------------------------
    // Writes the user's options and deletes the temporary WXHDLL.ini; runs when the window closes.
    void FormClose();
    // F9 opens the tool window.
    void FormKeyUp(int key);
    void ipt_oper_showClick();
    void N1Click();
    void Image1Click();
    // "ปิด [Esc]": ends the program.
    void cxButton3Click();
    void dxBarLargeButton20Click();
    void dxBarLargeButton22Click();
    void dxBarLargeButton23Click();
    void update_now();

    // ---- scripts and reports (ScriptHost_u, ReportPrintU) ----------------------------------------------------
    // The program interpreter of the report scripts.
    TJvInterpreterProgram& JvInter() const;
    // Runs a script unit as a modal form; returns when it has closed.
    void RunScriptProgramEx(const QString& FileName);
    // Runs the stored script (sys_app_script) of that name.
    void RunHOSxP_ScriptProgram(const QString& Name);
    // The anonymous-clinic form of the visit `vn`: template "FORM-clinic_anonymous" with the VN as P1.
    void PrintClinicAnonymousForm(const QString& vn);
    // "บันทึก ทั้งหมด": writes the visit's record pages together (SaveAll.h); closes the window afterwards when
    // Auto_close is ticked, everything was written and no page still holds rows not yet written.
    void cxButton16Click();

    QString statusPanel(int index) const;
    void setStatusPanel(int index, const QString& text);

    // The pages in tab order, and each page by its kind.
    const std::array<StartPage*, 9>& pages() const { return m_pages; }
    // The line over the page of tab `index` that says its rows could not be loaded and that a click on the page
    // (or on its tab) loads them again; hidden while the page is loaded.
    QLabel* loadFailedHint(int index) const { return m_loadHints[static_cast<size_t>(index)]; }
    SpecialPPPage* specialPPPage() const;
    CommunityServicePage* communityServicePage() const;
    IcfStatusPage* icfStatusPage() const;
    FunctionalPage* functionalPage() const;
    ClinicAnonymousPage* clinicAnonymousPage() const;
    AccountsPage* accountsPage() const;
    RabiesPage* rabiesPage() const;
    PsychiatryPage* psychiatryPage() const;
    HistoryPage* historyPage() const;

    // True once the start-up has ended the program.
    bool terminated() const { return m_terminated; }
    // The user's options file (MORBITEN.ini) and the temporary file deleted at close (WXHDLL.ini).
    const QString& optionsFilePath() const { return m_optionsPath; }
    const QString& tempIniPath() const { return m_tempIniPath; }

    // The connection values read from the settings file.
    QString host_value, db_value, user_value, password_value, port_value;
    // The user's options file, open from recheckTimer until the window closes.
    std::unique_ptr<text::IniFile> controlstore3;
    QStringList PrinterNamex;
    dataset::ClientDataSet GlobalDataset;

    // The SELECT texts that loaded the visit's rows (their saves write back through them).
    QString ppSpecialSelect;
    QString communityServiceSelect;

    // The visit's rows and the look-up lists of the pages.
    dataset::ClientDataSet pp_special_cds;
    dataset::ClientDataSet pp_special_type_cds;
    dataset::ClientDataSet ovst_community_service_cds;
    dataset::ClientDataSet ovst_icf_cds;
    dataset::ClientDataSet ovst_functional_cds;
    dataset::ClientDataSet pp_special_service_place_type_cds;
    dataset::ClientDataSet doctor_cds;
    dataset::ClientDataSet ovst_icf_level_type_cds;
    dataset::ClientDataSet ovst_icf_type_cds;
    dataset::ClientDataSet ovst_functional_type_cds;
    dataset::ClientDataSet ovst_functional_dependent_type_cds;
    dataset::ClientDataSet ovst_community_service_type_cds;

    QTimer* recheck;
    QTimer* Timer1;
    QTimer* Timer_start;
    QTimer* Timer_setting;
    QTimer* Timer_load;

    std::unique_ptr<Ui::Tstart_f> ui;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* makeTimer(int interval, void (Tstart_f::*handler)());
    // Runs `load`, which fills the page of tab `index`; when it fails and leaves the page grey, the hint shows and
    // the next click on the page or its tab runs it again.
    void loadPage(int index, const std::function<void()>& load);
    // The page of tab `index` is shown again or clicked: a load that failed is run again.
    bool reloadFailedPage(int index);
    void loadSpecialPP();
    void loadCommunityService();
    bool connectDatabase();
    void readConnectionValues();
    void endProgram();

    std::unique_ptr<TWXDM> m_dataModule;
    std::array<StartPage*, 9> m_pages{};
    std::array<QLabel*, 9> m_loadHints{};
    std::array<std::function<void()>, 9> m_failedLoads; // per tab, the load to run again
    QString m_optionsPath;
    QString m_tempIniPath;
    bool m_shown = false;
    bool m_terminated = false;
    bool m_visitRead = false;
    bool m_loadWaitsForVisit = false;
};

// The main window; nullptr while there is none.
Tstart_f* start_f();
