/*
 * Tstart_f is the main window: it builds the nine pages inside scrolling tab sheets, the status
 * panels, single-shot timers and an application-wide event filter. Start-up is a chain of timers.
 * The first show runs FormShow, which starts recheck (settings file, connection, user), which
 * starts Timer1. Timer1 checks the build, starts Timer_start and Timer_setting, and reads the
 * visit. Timer_start starts Timer_load, which loads the first two pages once m_visitRead is set.
 * Every page load goes through loadPage, which keeps a failed load so that a click can run it
 * again. Closing asks MayCloseMain, then stores the option boxes.
 */
#include "app/start_u.h"

#include "ui_start_f.h"

#include "admin/ScreenCursor.h"
#include "app/SaveAll.h"
#include "app/ScriptHost_u.h"
#include "app/StartWindows.h"
#include "app/StartupConfiguration.h"
#include "app/Version.h"
#include "app/pages/AccountsPage.h"
#include "app/pages/ClinicAnonymousPage.h"
#include "app/pages/CommunityServicePage.h"
#include "app/pages/FunctionalPage.h"
#include "app/pages/HistoryPage.h"
#include "app/pages/IcfStatusPage.h"
#include "app/pages/PsychiatryPage.h"
#include "app/pages/RabiesPage.h"
#include "app/pages/SpecialPPPage.h"
#include "app/pages/VisitRecord.h"
#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuSettings.h"
#include "data/WXDMuUtils.h"
#include "login/Connecting_u.h"
#include "reports/ReportPrintU.h"
#include "text/IniFile.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/DateEdit.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QMenu>
#include <QPrinterInfo>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace {

// The one window that start_f() returns; set by the constructor and cleared by the destructor only
// while it still points at that window.
Tstart_f* s_startForm = nullptr;

const QString restartMessage = QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!");
const QString optionsSection = QStringLiteral("BEGIN");
// The sys_var name under which the database keeps the newest build that has run.
const QString buildKey = QStringLiteral("application_quillarest");

// The sys_var switch of each page, in tab order; the first two pages share one.
const char* const pageSwitches[9] = {"ulo_special_pp", "ulo_special_pp", "ulo_clinic_anonimus",
                                     "ulo_icf_status", "ulo_functional", "ulo_vaccine",
                                     "ulo_emergency",  "ulo_psychiatry", "ulo_opdscreen"};

// A std::logic_error from WXDM() is taken to mean no data module exists yet, so the constructor
// makes its own.
bool dataModuleExists()
{
    try {
        WXDM();
        return true;
    } catch (const std::logic_error&) {
        return false;
    }
}

// Esc in a grid whose row is being entered is the grid's key (it drops that row), not "ปิด [Esc]", which would
// end the program with every row not yet written.
bool gridTakesEscape(QObject* receiver)
{
    // Only a GridView bound to a dataset through a DataSetModel can take the key; any other
    // receiver gives false.
    const auto* view = qobject_cast<widgets::GridView*>(receiver);
    const dataset::ClientDataSet* ds =
        view && view->dataSetModel() ? view->dataSetModel()->dataSet() : nullptr;
    // Insert or Edit means a row is being entered, which Esc in the grid drops.
    return ds && ds->active() && ds->state() != dataset::ClientDataSet::State::Browse;
}

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    // Spaces are trimmed first. Example: " 42 " gives 42, while "4a" and "" give no value.
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

Tstart_f* start_f()
{
    return s_startForm;
}

Tstart_f::Tstart_f(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::Tstart_f>())
{
    s_startForm = this;
    // The window owns the data module it creates, in m_dataModule, only when none existed before.
    if (!dataModuleExists())
        m_dataModule = std::make_unique<TWXDM>();
    ShowStatementWaits();
    ui->setupUi(this);
    prompts::setMainWindow(this);

    // Sheet i receives page i, and the tab handlers below use a tab index directly as the index
    // into m_pages, m_loadHints and m_failedLoads.
    QWidget* sheets[9] = {ui->cxTabSheet2, ui->cxTabSheet1, ui->cxTabSheet3, ui->cxTabSheet4, ui->cxTabSheet5,
                          ui->cxTabSheet6, ui->cxTabSheet7, ui->cxTabSheet8, ui->cxTabSheet9};
    m_pages = {new SpecialPPPage(*this), new CommunityServicePage(*this), new ClinicAnonymousPage(*this),
               new IcfStatusPage(*this), new FunctionalPage(*this), new AccountsPage, new RabiesPage,
               new PsychiatryPage, new HistoryPage(*this)};
    // A page taller than a small screen scrolls rather than pushing the bottom panel off the screen.
    for (int i = 0; i < 9; ++i) {
        // The hint stays hidden until loadPage records a failed load for this sheet.
        auto* hint = new QLabel(QStringLiteral("โหลดข้อมูลของหน้านี้ไม่สำเร็จ คลิกที่หน้านี้เพื่อโหลดใหม่"), sheets[i]);
        hint->setObjectName(QStringLiteral("loadFailedHint"));
        hint->setStyleSheet(QStringLiteral("QLabel { color: #a00000; background: #fff3cd; padding: 6px; }"));
        hint->hide();
        sheets[i]->layout()->addWidget(hint);
        m_loadHints[static_cast<size_t>(i)] = hint;
        auto* scroll = new QScrollArea(sheets[i]);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes the page as its widget, and the sheet owns the scroll area.
        scroll->setWidget(m_pages[i]);
        sheets[i]->layout()->addWidget(scroll);
    }
    // nothing writes the history back, so its page cannot be opened (its switch still shows the tab)
    ui->cxPageControl1->setTabEnabled(ui->cxPageControl1->indexOf(ui->cxTabSheet9), false);

    // There are eight panels, a caption followed by its value; the last one (stretch 1) fills the
    // rest of the bar.
    for (int i = 0; i < 8; ++i) {
        auto* panel = new QLabel(ui->StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        ui->StatusBar1->addWidget(panel, i == 7 ? 1 : 0);
    }
    setStatusPanel(0, QStringLiteral("Host/DB"));
    setStatusPanel(2, QStringLiteral("User :"));
    setStatusPanel(4, QStringLiteral("ComputerName :"));
    setStatusPanel(6, QStringLiteral("HN :"));
    ui->Image1->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));

    GlobalDataset.setObjectName(QStringLiteral("GlobalDataset"));
    dataset::FieldDef name, value;
    name.name = QStringLiteral("name");
    value.name = QStringLiteral("value");
    name.size = value.size = 250;
    // Two string fields of 250 characters, kept in order of name; the script host reaches them
    // through the pointer set below.
    GlobalDataset.createDataSet({name, value});
    GlobalDataset.setIndexFieldNames(QStringLiteral("name"));
    ScriptHost().setGlobalDataset(&GlobalDataset);
    PrinterNamex = QPrinterInfo::availablePrinterNames();

    // Every timer is single-shot and each handler stops its own timer, so each start-up step runs
    // once per start.
    recheck = makeTimer(300, &Tstart_f::recheckTimer);
    recheck->setObjectName(QStringLiteral("recheck"));
    Timer1 = makeTimer(100, &Tstart_f::Timer1Timer);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer_start = makeTimer(100, &Tstart_f::Timer_startTimer);
    Timer_start->setObjectName(QStringLiteral("Timer_start"));
    Timer_setting = makeTimer(100, &Tstart_f::Timer_settingTimer);
    Timer_setting->setObjectName(QStringLiteral("Timer_setting"));
    Timer_load = makeTimer(500, &Tstart_f::Timer_loadTimer);
    Timer_load->setObjectName(QStringLiteral("Timer_load"));

    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu_setting"));
    popup->addAction(ui->N1);
    connect(ui->cxPageControl1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(ui->cxPageControl1->mapToGlobal(at)); });
    // An index outside the nine pages is ignored; a page whose load failed is loaded again instead
    // of being told pageShown.
    connect(ui->cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index < 0 || index >= 9 || reloadFailedPage(index))
            return;
        loadPage(index, [page = m_pages[static_cast<size_t>(index)]] { page->pageShown(); });
    });
    // a click on the tab of the page on show (which changes nothing else) loads a page whose load failed again
    connect(ui->cxPageControl1, &QTabWidget::tabBarClicked, this, [this](int index) {
        // A click on the tab already shown emits no currentChanged, so this is the only path to
        // reload that page from its tab.
        if (index == ui->cxPageControl1->currentIndex())
            reloadFailedPage(index);
    });
    connect(ui->N1, &QAction::triggered, this, prompts::guard([this] { N1Click(); }));
    connect(ui->ipt_oper_show, &QCheckBox::clicked, this, prompts::guard([this] { ipt_oper_showClick(); }));
    connect(ui->Image1, &QToolButton::clicked, this, prompts::guard([this] { Image1Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, prompts::guard([this] { cxButton3Click(); }));
    connect(ui->cxButton16, &QPushButton::clicked, this, prompts::guard([this] { cxButton16Click(); }));
    connect(ui->dxBarLargeButton20, &QAction::triggered, this, prompts::guard([this] { dxBarLargeButton20Click(); }));
    connect(ui->dxBarLargeButton22, &QAction::triggered, this, prompts::guard([this] { dxBarLargeButton22Click(); }));
    connect(ui->dxBarLargeButton23, &QAction::triggered, this, prompts::guard([this] { dxBarLargeButton23Click(); }));
    // the window sees F9 before the focused control does
    qApp->installEventFilter(this);
}

Tstart_f::~Tstart_f()
{
    // The process-wide registrations are undone, so nothing keeps a pointer to a destroyed window.
    qApp->removeEventFilter(this);
    ScriptHost().setGlobalDataset(nullptr);
    if (prompts::mainWindow() == this)
        prompts::setMainWindow(nullptr);
    if (s_startForm == this)
        s_startForm = nullptr;
}

QTimer* Tstart_f::makeTimer(int interval, void (Tstart_f::*handler)())
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(interval);
    // Each handler runs through prompts::Guarded, so a throw inside one ends that step but not the
    // program.
    connect(timer, &QTimer::timeout, this, [this, handler] { prompts::Guarded([this, handler] { (this->*handler)(); }); });
    return timer;
}

SpecialPPPage* Tstart_f::specialPPPage() const
{
    // These casts rely on the order in which the constructor filled m_pages.
    return static_cast<SpecialPPPage*>(m_pages[0]);
}

CommunityServicePage* Tstart_f::communityServicePage() const
{
    return static_cast<CommunityServicePage*>(m_pages[1]);
}

IcfStatusPage* Tstart_f::icfStatusPage() const
{
    return static_cast<IcfStatusPage*>(m_pages[3]);
}

FunctionalPage* Tstart_f::functionalPage() const
{
    return static_cast<FunctionalPage*>(m_pages[4]);
}

ClinicAnonymousPage* Tstart_f::clinicAnonymousPage() const
{
    return static_cast<ClinicAnonymousPage*>(m_pages[2]);
}

AccountsPage* Tstart_f::accountsPage() const
{
    return static_cast<AccountsPage*>(m_pages[5]);
}

RabiesPage* Tstart_f::rabiesPage() const
{
    return static_cast<RabiesPage*>(m_pages[6]);
}

PsychiatryPage* Tstart_f::psychiatryPage() const
{
    return static_cast<PsychiatryPage*>(m_pages[7]);
}

HistoryPage* Tstart_f::historyPage() const
{
    return static_cast<HistoryPage*>(m_pages[8]);
}

QString Tstart_f::statusPanel(int index) const
{
    // Panels are found by the object name given in the constructor, so index must be 0 to 7.
    return ui->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index))->text();
}

void Tstart_f::setStatusPanel(int index, const QString& text)
{
    ui->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(index))->setText(text);
}

// ---- start-up -----------------------------------------------------------------------------------------------------

void Tstart_f::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // m_shown is set inside FormShow, so later shows after a hide or a restore skip the start-up.
    if (!m_shown)
        prompts::Guarded([this] { FormShow(); });
}

void Tstart_f::FormShow()
{
    m_shown = true;
    WXDM().ulo_ini_file = SettingsFilePath();
    const QString temp = GetTempDir();
    // Both files live in the temp folder; FormClose deletes the first, and recheckTimer opens the
    // second as options.
    m_tempIniPath = temp + QStringLiteral("WXHDLL.ini");
    m_optionsPath = temp + QStringLiteral("MORBITEN.ini");
    SwitchKeyboardLayout(QStringLiteral("ENGLISH"));

    ComputerHostName = QHostInfo::localHostName();
    ComputerIPAddress.clear();
    // The first IPv4 address of the host is shown; the value stays empty when there is none.
    for (const QHostAddress& address : QHostInfo::fromName(ComputerHostName).addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            ComputerIPAddress = address.toString();
            break;
        }

    recheck->start();
    setWindowTitle(app::programCaption());
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
    ui->cxPageControl1->setCurrentWidget(ui->cxTabSheet2);
    // Only the SPECIAL PP and community tabs show until Timer_settingTimer reads the page
    // switches.
    for (int i = 0; i < 9; ++i)
        ui->cxPageControl1->setTabVisible(i, i < 2);
}

void Tstart_f::readConnectionValues()
{
    const TWXDM::ConnectionValues values = ReadConnectionValues(WXDM().ulo_ini_file);
    password_value = values.password;
    user_value = values.user;
    host_value = values.host;
    db_value = values.database;
    port_value = values.port;
}

bool Tstart_f::connectDatabase()
{
    try {
        WXDM().CheckConnection({host_value, db_value, user_value, password_value, port_value});
    } catch (const std::exception& e) {
        // a port that is not a whole number: said here, and the connection window follows
        prompts::userPrompts().showMessage(QString::fromUtf8(e.what()), prompts::Icon::Error);
        return false;
    }
    // CheckConnection may return without throwing yet leave the link closed, so the open state
    // decides.
    return WXDM().UniConnection_hos.isOpen();
}

void Tstart_f::endProgram()
{
    // The flag is set before the event loop is asked to exit.
    m_terminated = true;
    QCoreApplication::exit(0);
}

void Tstart_f::recheckTimer()
{
    recheck->stop();
    setStatusPanel(3, QStringLiteral("check WXH"));
    // The options file is opened here and written back and released by FormClose.
    controlstore3 = std::make_unique<text::IniFile>(m_optionsPath);

    // Without a settings file the connection window is shown, then the restart message, and the
    // program ends without reading anything.
    if (!QFileInfo::exists(WXDM().ulo_ini_file)) {
        TConnecting_F window;
        prompts::userPrompts().execModal(window);
        prompts::userPrompts().showMessage(restartMessage);
        endProgram();
        return;
    }
    readConnectionValues();
    // Boxes are read only from an existing options file. A missing key reads "N", so the box is
    // unticked.
    if (controlstore3->exists()) {
        // Auto_close is read like the other boxes: stored as the user left it, so it can stay unticked.
        for (QCheckBox* box : {ui->Auto_close, ui->CVD_Risk_show, ui->CVD_Risk_show2, ui->ipt_oper_show})
            box->setChecked(controlstore3->readString(optionsSection, box->objectName(), QStringLiteral("N"))
                            == QLatin1String("Y"));
    }
    if (!connectDatabase()) {
        TConnecting_F window;
        // The comma runs readConnectionValues before the second connect, and both run only when
        // the window was saved.
        const bool saved = prompts::userPrompts().execModal(window) == QDialog::Accepted;
        // The saved values serve at once: the user pick must not run on a connection that does not work.
        if (!saved || (readConnectionValues(), !connectDatabase())) {
            prompts::userPrompts().showMessage(restartMessage);
            endProgram();
            return;
        }
    }
    check_WXH();
    Timer1->start();
}

void Tstart_f::check_WXH()
{
    // A choice reads "login| name"; the text before '|' is the login, so "abc| Name" gives "abc".
    // Cancelling sets both values to "no_user".
    const QString chosen = PickFromList(QStringLiteral(
        "select concat(loginname,\"| \",o.name)as loginname from opduser  o  left outer join doctor d on "
        "d.code=o.doctorcode where d.active=\"Y\" "));
    if (!chosen.isEmpty()) {
        CurrentLoginName = chosen.section(QLatin1Char('|'), 0, 0);
        CurrentDoctorCode = GetSQLValueText(QStringLiteral("select doctorcode from opduser where loginname=")
                                            + SqlStr(CurrentLoginName));
    } else {
        CurrentLoginName = QStringLiteral("no_user");
        CurrentDoctorCode = QStringLiteral("no_user");
    }
    setStatusPanel(3, GetSQLValueText(QStringLiteral("select name from opduser where loginname=")
                                      + SqlStr(CurrentLoginName)));
    // The lookups of the staff and place boxes must be loaded before the pages' visitLoaded sets
    // those boxes.
    LoadDataSet(pp_special_service_place_type_cds, QStringLiteral("select * from pp_special_service_place_type"));
    LoadDataSet(doctor_cds, QStringLiteral("select * from doctor where active=\"Y\""));
}

void Tstart_f::Timer1Timer()
{
    Timer1->stop();
    setStatusPanel(1, host_value + QLatin1Char('/') + db_value);
    setStatusPanel(5, ComputerHostName + QStringLiteral(" | ") + ComputerIPAddress);
    Timer_start->start();
    // New rows default to the moment of start-up as their service date.
    specialPPPage()->cxDateEdit1()->setDateTime(base::now());

    // The database keeps the newest build that has run; an older build updates itself. A stored value that
    // is not a whole number counts as 0, so this build takes its place.
    const QString ownBuild = QString::number(app::BuildNumber);
    // A first run stores its own build. Example: stored "120" with build 118 runs the update;
    // stored "abc" counts as 0 and is overwritten with this build.
    QString stored = GetSysVar(buildKey);
    if (stored.isEmpty()) {
        SetSysVar(buildKey, ownBuild);
        stored = ownBuild;
    }
    if (app::BuildNumber < wholeNumber(stored).value_or(0)) {
        try {
            update_now();
        } catch (const std::exception& e) {
            // the old program goes on: the visit is still to be read, and the user learns why nothing was updated
            prompts::userPrompts().showMessage(QStringLiteral("ปรับปรุงโปรแกรมรุ่นใหม่ไม่สำเร็จ จะใช้งานโปรแกรมรุ่นเดิมต่อไป\n")
                                                   + QString::fromUtf8(e.what()),
                                               prompts::Icon::Warning);
        }
    } else if (stored != ownBuild)
        SetSysVar(buildKey, ownBuild);
    Timer_setting->start();

    // The visit comes from sys_var, and its AN and HN are read from it; an empty visit leaves them
    // empty too.
    CurrentVN = GetSQLValueText(QStringLiteral("select sys_value from sys_var where sys_name=\"vn_online_for_wxhos\""));
    CurrentAN = GetSQLValueText(QStringLiteral("select an from ipt where vn=") + SqlStr(CurrentVN));
    CurrentHN = GetSQLValueText(QStringLiteral("select hn from ovst where vn=") + SqlStr(CurrentVN));
    setStatusPanel(7, CurrentHN + QStringLiteral(" : ")
                          + GetSQLValueText(QStringLiteral("select concat(pname,fname,\" \",lname)as cc from patient "
                                                           "where hn=")
                                            + SqlStr(CurrentHN)));
    // Timer_load may have fired before this point; m_loadWaitsForVisit records that, so the load
    // starts here instead.
    m_visitRead = true;
    if (m_loadWaitsForVisit)
        Timer_load->start();

    if (CurrentLoginName.isEmpty()) {
        prompts::userPrompts().showMessage(QStringLiteral("ไม่พบ user ที่ใช้งาน HOSxP !"), prompts::Icon::Warning);
        return;
    }
    const StartWindowOpeners& open = startWindowOpeners();
    // Each optional window opens only when its box was ticked in the options file.
    if (ui->CVD_Risk_show->isChecked())
        open.Fcolorchart(CurrentVN, CurrentHN);
    if (ui->CVD_Risk_show2->isChecked())
        open.Fcolorchart_2(CurrentVN, CurrentHN);
    if (ui->ipt_oper_show->isChecked())
        open.ipt_oper_order_edit_f();
}

void Tstart_f::Timer_startTimer()
{
    Timer_start->stop();
    // Timer_load is started before the configuration load, but it fires only after this handler
    // returns.
    Timer_load->start();
    LoadStartupConfiguration({ovst_icf_level_type_cds, ovst_icf_type_cds, ovst_functional_type_cds,
                              ovst_functional_dependent_type_cds, ovst_community_service_type_cds});
}

void Tstart_f::Timer_settingTimer()
{
    Timer_setting->stop();
    // A key is read once, so the two pages sharing ulo_special_pp cost one read.
    QHash<QString, bool> on;
    for (int i = 0; i < 9; ++i) {
        const QString key = QLatin1String(pageSwitches[i]);
        if (!on.contains(key))
            on.insert(key, GetSysVar(key) == QLatin1String("Y"));
    }
    QTabWidget* pages = ui->cxPageControl1;
    QWidget* const before = pages->currentWidget();
    {
        // Hiding the page on show makes the tabs step to a neighbour, and every step would show that page; the
        // first enabled page is chosen instead, once the switches are all set.
        const QSignalBlocker quiet(pages);
        for (int i = 0; i < 9; ++i)
            pages->setTabVisible(i, on.value(QLatin1String(pageSwitches[i])));
        const int kept = pages->indexOf(before);
        if (!pages->isTabVisible(kept) || !pages->isTabEnabled(kept))
            for (int i = 0; i < pages->count(); ++i)
                if (pages->isTabVisible(i) && pages->isTabEnabled(i)) {
                    pages->setCurrentIndex(i);
                    break;
                }
    }
    // Signals were blocked, so a changed current page is loaded here, with pageMadeCurrent so no
    // window opens unasked.
    if (QWidget* now = pages->currentWidget(); now && now != before) {
        const int index = pages->indexOf(now);
        loadPage(index, [page = m_pages[static_cast<size_t>(index)]] { page->pageMadeCurrent(); });
    }
}

void Tstart_f::Timer_loadTimer()
{
    Timer_load->stop();
    if (!m_visitRead) {
        // Timer1Timer starts the load again once it has read the visit
        m_loadWaitsForVisit = true;
        return;
    }
    m_loadWaitsForVisit = false;
    // each page loads on its own: a table the HIS lacks shows its error and leaves only its own page off
    if (!CurrentVN.isEmpty())
        loadPage(0, [this] { loadSpecialPP(); });
    loadPage(1, [this] { loadCommunityService(); });
}

void Tstart_f::loadSpecialPP()
{
    LoadDataSet(pp_special_type_cds,
                QStringLiteral("select pp_special_type_id,pp_special_type_name,hos_guid from pp_special_type"));
    // The statement is kept, so a save can write back through the same SELECT.
    ppSpecialSelect = QStringLiteral("select * from pp_special where vn=") + SqlStr(CurrentVN);
    LoadDataSet(pp_special_cds, ppSpecialSelect);
    // The first row is put into edit with its hn set; HasUnsavedRows looks past this when no value
    // really changed.
    if (!pp_special_cds.isEmpty()) {
        pp_special_cds.first();
        pp_special_cds.edit();
        pp_special_cds.fieldByName(u"hn").setAsString(CurrentHN);
    }
    // The page sets its boxes and takes input only after its rows are loaded.
    specialPPPage()->visitLoaded();
}

void Tstart_f::loadCommunityService()
{
    communityServiceSelect = QStringLiteral("select * from ovst_community_service  where vn=") + SqlStr(CurrentVN);
    LoadDataSet(ovst_community_service_cds, communityServiceSelect);
    // The community record is one row per visit: a new one when none is stored, else the stored
    // one in edit.
    if (ovst_community_service_cds.isEmpty())
        ovst_community_service_cds.append();
    else
        ovst_community_service_cds.edit();
    communityServicePage()->visitLoaded();
}

void Tstart_f::loadPage(int index, const std::function<void()>& load)
{
    const auto i = static_cast<size_t>(index);
    // A load counts as failed only when it threw and left its page disabled; a page that threw but
    // stays enabled is not kept for a retry.
    const bool failed = !prompts::Guarded(load) && !m_pages[i]->isEnabled();
    // A successful load clears any earlier failure, so clicks stop reloading.
    m_failedLoads[i] = failed ? load : std::function<void()>();
    m_loadHints[i]->setVisible(failed);
}

bool Tstart_f::reloadFailedPage(int index)
{
    // False tells the caller that nothing was retried, so currentChanged goes on to pageShown.
    if (index < 0 || index >= 9 || !m_failedLoads[static_cast<size_t>(index)])
        return false;
    const std::function<void()> load = m_failedLoads[static_cast<size_t>(index)];
    loadPage(index, load);
    return true;
}

// ---- closing, keys and commands -----------------------------------------------------------------------------------

void Tstart_f::closeEvent(QCloseEvent* event)
{
    bool mayClose = false; // a save that throws keeps the window and its rows
    prompts::Guarded([this, &mayClose] { mayClose = MayCloseMain(*this); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // FormClose runs only once closing is allowed, so a refused close leaves the options file
    // open.
    prompts::Guarded([this] { FormClose(); });
    event->accept();
}

void Tstart_f::FormClose()
{
    // Boxes are stored as Y or N, the form recheckTimer reads; the reset releases the file, so
    // this runs once.
    if (controlstore3) {
        for (QCheckBox* box : {ui->Auto_close, ui->CVD_Risk_show, ui->CVD_Risk_show2, ui->ipt_oper_show})
            controlstore3->writeString(optionsSection, box->objectName(), BoolToYN(box->isChecked()));
        controlstore3.reset();
    }
    if (!m_tempIniPath.isEmpty())
        QFile::remove(m_tempIniPath);
}

bool Tstart_f::eventFilter(QObject* watched, QEvent* event)
{
    // a click on a page whose load failed (its controls are off, so the click comes up to the page) loads it again
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // A press on any widget inside the current sheet counts, as long as that sheet holds a
        // failed load.
        const int index = ui->cxPageControl1->currentIndex();
        QWidget* sheet = ui->cxPageControl1->currentWidget();
        if (index >= 0 && index < 9 && m_failedLoads[static_cast<size_t>(index)] && sheet
            && sheet->isAncestorOf(static_cast<QWidget*>(watched))) {
            reloadFailedPage(index);
            // The press is consumed, so it does not also reach a control.
            return true;
        }
    }
    // Accepting ShortcutOverride stops "ปิด [Esc]" from firing, and the key goes to the grid as a
    // normal key press.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && gridTakesEscape(watched) && static_cast<QWidget*>(watched)->window() == this) {
        event->accept();
        return true;
    }
    // The filter sees the release at each widget on its way up, so the check below acts only where
    // it starts.
    if (event->type() == QEvent::KeyRelease && QApplication::activeWindow() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // a key event travels up from the focused control (the window when none has the focus); the window
        // answers it once, where it starts
        QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        // Auto-repeat is ignored, so holding F9 opens the tool once.
        if (key->key() == Qt::Key_F9 && !key->isAutoRepeat() && watched == receiver)
            prompts::Guarded([this] { FormKeyUp(Qt::Key_F9); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tstart_f::FormKeyUp(int key)
{
    if (key == Qt::Key_F9)
        startWindowOpeners().Custom_Tool_f();
}

void Tstart_f::ipt_oper_showClick()
{
    // The window opens only when the image server connection is open and the box has just been
    // ticked.
    if (WXDM().ImageServerConnection.isOpen() && ui->ipt_oper_show->isChecked())
        startWindowOpeners().ipt_oper_order_edit_f();
}

void Tstart_f::N1Click()
{
    startWindowOpeners().system_setting_f();
    // The settings window may change the page switches, so the tabs are read again.
    Timer_setting->start();
}

void Tstart_f::Image1Click()
{
    startWindowOpeners().sys_app_f();
}

void Tstart_f::cxButton3Click()
{
    close();
}

namespace {

void openForAdmin(const StartWindowOpeners::Window& window)
{
    // Without ADMIN access the window does not open and the denial is shown.
    if (CheckAccess(QStringLiteral("ADMIN")))
        window();
    else
        ShowAccessDenied();
}

} // namespace

void Tstart_f::dxBarLargeButton20Click()
{
    openForAdmin(startWindowOpeners().vn_stat_log_f);
}

void Tstart_f::dxBarLargeButton22Click()
{
    close();
}

void Tstart_f::dxBarLargeButton23Click()
{
    openForAdmin(startWindowOpeners().RevaDebt_OPD_F);
}

void Tstart_f::update_now()
{
    startWindowOpeners().update_now();
}

void Tstart_f::cxButton16Click()
{
    // the counselling record has a save of its own: closing would drop it when it was not saved
    if (SaveAll(*this) && ui->Auto_close->isChecked() && !OtherRecordsUnsaved(*this, nullptr))
        close();
}

// ---- scripts and reports --------------------------------------------------------------------------------------------

TJvInterpreterProgram& Tstart_f::JvInter() const
{
    return ScriptHost().JvInter;
}

void Tstart_f::RunScriptProgramEx(const QString& FileName)
{
    ScriptHost().RunScriptProgramEx(FileName);
}

void Tstart_f::RunHOSxP_ScriptProgram(const QString& Name)
{
    ScriptHost().RunHOSxP_ScriptProgram(Name);
}

void Tstart_f::PrintClinicAnonymousForm(const QString& vn)
{
    // The report is given the visit number as its only value.
    startWindowOpeners().PrintReport(QStringLiteral("FORM-clinic_anonymous"), {vn});
}
