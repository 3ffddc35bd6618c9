// The start-up chain of the main window against the sandbox server loaded with the demo hospital: settings file,
// connection, user pick, build check, visit, configuration, own tables, page switches and the visit's rows.
// The timer handlers are called in the order their timers would fire; prompts are answered by a script.
#include "app/StartWindows.h"
#include "app/StartupConfiguration.h"
#include "app/Version.h"
#include "app/pages/SpecialPPPage.h"
#include "app/start_u.h"
#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuSettings.h"
#include "support/TestDatabase.h"
#include "text/IniFile.h"
#include "text/SettingCipher.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"
#include "ui_Connecting_F.h"
#include "ui_start_f.h"
#include "widgets/DateEdit.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHostInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::DatabaseTest;

namespace {

// The message the start-up shows last when it ends the program and asks for a restart; the tests
// compare the last shown prompt with it.
const QString restart = "กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!";

// The keys the configuration reads from sys_var, created when missing.
const QStringList configurationKeys{
    "depcode_ipd_rx", "depcode_opd_finance", "depcode_ipd_finance", "unknown_lab_service_code", "home_income",
    "depcode_anc", "depcode_baby", "depcode_fp", "check_icd_vwxy", "no_nurse_edit_other_user_cc", "finance_style",
    "ipd_drug_income", "opd_transfer_drug_income", "dm_clinic_code", "doctor_fee_icode1", "doctor_fee_icode2",
    "check_chronic_visit", "disable_vn_lock", "run_resync_vn_script", "vn_lock_timeout", "hn_digit",
    "ht_clinic_code", "base_web_url", "drug_nc_paidst", "hide_item_price", "lock_vn_when_paid", "alert_arrear_opd",
    "new_patient_fee_icode", "print_nondrug_sticker", "NURSE_SERVICE_INCOME", "non_drug_account_income",
    "lab_link_bloodgr", "SEPARATE_IMAGE_DATABASE", "SEPARATE_IMAGE_SERVER"};
// The page switches the start-up reads from sys_var. SetUp stores 'Y' for each one, and the first
// test expects each to come back as a NULL row once the start-up has created it.
const QStringList switchKeys{"ulo_special_pp", "ulo_clinic_anonimus", "ulo_icf_status", "ulo_functional",
                             "ulo_vaccine", "ulo_emergency", "ulo_psychiatry", "ulo_opdscreen"};

// Picks the entry of `login` in the pick list (or cancels it for an empty login).
prompts::ScriptedPrompts::ModalHandler pick(const QString& login)
{
    // The scripted prompts call this with the modal window. It checks that the window is the pick
    // list, then selects the item whose text starts with the login and a bar. The bar keeps a
    // login from matching a longer login that begins with it. The dialog's result is returned so
    // that the caller sees the pick as accepted or rejected, just as a user's click would report
    // it.
    return [login](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "PickupDialog");
        auto* list = dialog.findChild<QComboBox*>("dxPickEdit1");
        if (login.isEmpty()) {
            dialog.reject();
        } else {
            // If no item starts with the text, findText gives -1, and setCurrentIndex(-1) leaves
            // the list with no current item before the dialog is accepted.
            list->setCurrentIndex(list->findText(login + "|", Qt::MatchStartsWith));
            dialog.accept();
        }
        return dialog.result();
    };
}

} // namespace

// Each test builds its own start window against one suite database. SetUp resets the shared
// sys_var rows, so a test starts from the open visit with every switch on.
class StartUp : public DatabaseTest {
protected:
    // The demo hospital is loaded once for the whole suite. Tests that change the schema or other
    // tables put them back themselves.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().execFile("db/demo.sql");
    }

    // SetUp resets the program's globals, points the temporary folder, the settings folders and
    // the window openers at test doubles, and saves the old values for TearDown.
    void SetUp() override
    {
        ResetProgramValues();
        m_savedTemp = qgetenv("TMPDIR");
        // The options file and temporary files end up under the test's own directory. The pick
        // test relies on this for the path tmp/quillarest-<uid>/MORBITEN.ini.
        qputenv("TMPDIR", dir.filePath("tmp").toUtf8()); // the user's options and temporary files
        QDir(dir.path()).mkpath("tmp");
        QDir(dir.path()).mkpath("program");
        m_savedFolders = settingsFolders();
        // The settings file of these tests is written into the first folder, the program folder
        // (see settingsPath).
        settingsFolders() = {dir.filePath("program"), dir.filePath("config")};
        // Each opener is replaced by a lambda that only records its name, and the visit and HN it
        // gets, in `opened`. Tests then check which windows would open, and in what order, without
        // creating them.
        m_savedOpeners = startWindowOpeners();
        StartWindowOpeners& open = startWindowOpeners();
        open.Fcolorchart = [this](const QString& vn, const QString& hn) { opened << "Fcolorchart " + vn + " " + hn; };
        open.Fcolorchart_2 = [this](const QString& vn, const QString& hn) { opened << "Fcolorchart_2 " + vn + " " + hn; };
        open.ipt_oper_order_edit_f = [this] { opened << "ipt_oper_order_edit_f"; };
        open.Custom_Tool_f = [this] { opened << "Custom_Tool_f"; };
        open.system_setting_f = [this] { opened << "system_setting_f"; };
        open.sys_app_f = [this] { opened << "sys_app_f"; };
        open.vn_stat_log_f = [this] { opened << "vn_stat_log_f"; };
        open.RevaDebt_OPD_F = [this] { opened << "RevaDebt_OPD_F"; };
        open.update_now = [this] { opened << "update_now"; };

        // the demo hospital as a test finds it: the visit open and every page switched on
        QString switches;
        // The loop builds a tail such as ", ('ulo_special_pp', 'Y'), ('ulo_clinic_anonimus', 'Y')"
        // that is appended to the insert of the visit row.
        for (const QString& key : switchKeys)
            switches += ", ('" + key + "', 'Y')";
        // sys_var keeps only the visit and the switches. comdep is emptied so that the start-up
        // has to add this computer again, and only the pp_special rows with an id of 1 or less
        // stay.
        db().exec("delete from sys_var; insert into sys_var (sys_name, sys_value) values"
                  " ('vn_online_for_wxhos', '691212091530')" + switches + ";"
                  "delete from comdep; delete from pp_special where pp_special_id > 1");
    }
    // TearDown restores the three things SetUp replaced, so later suites in the same program get
    // the real openers and folders back.
    void TearDown() override
    {
        startWindowOpeners() = m_savedOpeners;
        settingsFolders() = m_savedFolders;
        qputenv("TMPDIR", m_savedTemp);
    }

    // These are the suite database's connection values, with the port as text, as ConnectionValues
    // carries it. That is how a port such as "33o6" can reach the start-up.
    static TWXDM::ConnectionValues sandbox()
    {
        const auto& s = db().server();
        return {s.host, db().name(), s.user, s.password, QString::number(s.port)};
    }
    // This is where the start-up looks for its settings file in these tests: the first of the
    // settings folders set in SetUp.
    QString settingsPath() const { return dir.filePath("program/CF-WIN32.INI"); }
    // The settings file as the connection window writes it; `port` as it stands.
    void writeSettings(const TWXDM::ConnectionValues& v) const
    {
        // Each value is enciphered and written under SECURITY. The port is written as given,
        // without checking that it is a number.
        text::IniFile ini(settingsPath());
        for (const auto& [key, value] : {std::pair{u"host_hosxp", v.host}, {u"user_hosxp", v.user}, {u"db_hosxp", v.database},
                                         {u"password_hosxp", v.password}, {u"port_hosxp", v.port}})
            ini.writeString(u"SECURITY", key, text::EncipherSetting(value));
    }

    // The start-up as the timers run it: each started timer fires in its turn, and a handler's error is shown
    // as its timer would show it.
    static void startUp(Tstart_f& w)
    {
        // FormShow starts the first timer. The handlers then run in this fixed order, each only if
        // its timer is active when the loop reaches it. A handler that starts a later timer
        // therefore makes that timer fire in the same pass, and one that starts nothing ends the
        // chain. Guarded shows an exception from a handler as a prompt, as the timer would, and
        // the loop goes on.
        w.FormShow();
        const std::pair<QTimer*, void (Tstart_f::*)()> chain[] = {
            {w.recheck, &Tstart_f::recheckTimer},         {w.Timer1, &Tstart_f::Timer1Timer},
            {w.Timer_start, &Tstart_f::Timer_startTimer}, {w.Timer_setting, &Tstart_f::Timer_settingTimer},
            {w.Timer_load, &Tstart_f::Timer_loadTimer}};
        // A timer that an earlier handler left stopped is skipped. After a failed connection, for
        // example, Timer1 never runs.
        for (const auto& [timer, handler] : chain)
            if (timer->isActive())
                prompts::Guarded([&] { (w.*handler)(); });
    }
    // The visibility of the first nine pages, in tab order, is returned as a list that tests
    // compare whole.
    static QList<bool> visibleTabs(const Tstart_f& w)
    {
        QList<bool> visible;
        for (int i = 0; i < 9; ++i)
            visible << w.ui->cxPageControl1->isTabVisible(i);
        return visible;
    }

    // The per-test temporary directory, removed with the fixture. It holds the program, config and
    // tmp folders.
    QTemporaryDir dir;
    // The names of the windows that the replaced openers were asked for, in call order. Some tests
    // clear it before the step they check.
    QStringList opened;
    prompts::ScriptedPrompts prompts;
    // This is declared after `prompts`, so it is built after it and destroyed before it. The
    // scripted prompts stay installed for the whole test.
    prompts::ScopedPrompts scope{prompts};

private:
    // The values SetUp found, kept only for TearDown to restore.
    QByteArray m_savedTemp;
    SettingsFolders m_savedFolders;
    StartWindowOpeners m_savedOpeners;
};

// The own tables, the switch rows and the access rows are removed first, so the start-up meets a
// database it has never run on.
TEST_F(StartUp, FirstStartOnANewDatabaseCreatesWhatItNeeds)
{
    for (const QString& table : OwnTables)
        db().exec("drop table if exists " + table);
    db().exec("delete from sys_var where sys_name like 'ulo%'; delete from accessoperation");
    // a settings file of the independent writer
    QProcess writer;
    const auto v = sandbox();
    writer.start(QStringLiteral(QUILL_SOURCE_DIR "/scripts/write-settings"),
                 {settingsPath(), v.host, v.database, v.user, v.password, v.port});
    // The writer gets 30 seconds; if it does not finish, or exits with an error, the test stops
    // before any start-up.
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0);

    prompts.onModal(pick("porntip"));
    // The clock is fixed so that the date edit's value can be checked exactly below.
    base::ClockOverride clock(QDateTime(QDate(2026, 12, 12), QTime(9, 20)));
    Tstart_f w;
    startUp(w);
    // The pick is the only prompt: creating the tables and rows showed no message.
    EXPECT_EQ(prompts.shown(), QStringList{"modal:PickupDialog"});
    EXPECT_FALSE(w.terminated());

    EXPECT_EQ(w.windowTitle(), "QUILLAREST  For HOSxP_PCU : Version XE11.2 : 3690127");
    EXPECT_EQ(w.host_value, v.host);
    EXPECT_EQ(w.db_value, v.database);
    EXPECT_EQ(CurrentLoginName, "porntip");
    EXPECT_EQ(CurrentDoctorCode, "0001");
    EXPECT_EQ(w.statusPanel(1), v.host + "/" + v.database);
    EXPECT_EQ(w.statusPanel(3), "นางสาวพรทิพย์ ศรีสุข");
    EXPECT_EQ(w.statusPanel(5), ComputerHostName + " | " + ComputerIPAddress);
    EXPECT_EQ(w.statusPanel(7), "000012345 : นางสมหญิง ใจดี");
    EXPECT_EQ(w.specialPPPage()->cxDateEdit1()->dateTime(), QDateTime(QDate(2026, 12, 12), QTime(9, 20)));
    EXPECT_EQ(CurrentVN, "691212091530");
    EXPECT_EQ(CurrentHN, "000012345");
    EXPECT_EQ(CurrentAN, "");
    EXPECT_EQ(HospitalCode, "99901");
    EXPECT_EQ(HospitalChwPart, "40");
    EXPECT_EQ(HospitalAmpPart, "01");
    EXPECT_EQ(DatabaseKind, "MySQL");
    EXPECT_EQ(DrugAccessLevel, 2);
    EXPECT_EQ(HNLength, 7);
    EXPECT_EQ(OnlineID, "");
    // .
    EXPECT_FALSE(WXDM().ReplicationActive); // the database has no replicate_slave table
    EXPECT_FALSE(WXDM().ImageServerConnection.isOpen());

    // every key read is in sys_var now; the build and the switches too
    QStringList expected;
    // Each key is expected lowercased with a NULL value, e.g. "SEPARATE_IMAGE_SERVER" becomes
    // "separate_image_server|NULL". The query lowers the names the same way, and the list is
    // sorted to follow its order by name.
    for (const QString& key : configurationKeys + switchKeys)
        expected << key.toLower() + "|NULL";
    expected << "application_quillarest|3690127" << "vn_online_for_wxhos|691212091530";
    expected.sort();
    EXPECT_EQ(db().rows("select lower(sys_name), sys_value from sys_var order by 1"), expected);
    // The start-up adds the ADMIN right, which the ADMIN commands check.
    EXPECT_EQ(db().rows("select rightname, accessname from accessoperation"), QStringList{"ADMIN|Access_ADMIN"});
    // This computer's name is stored in upper case with the department "000", and the same
    // department is read back into ComputerDepCode.
    EXPECT_EQ(db().rows("select computer, depcode from comdep"), QStringList{ComputerHostName.toUpper() + "|000"});
    EXPECT_EQ(ComputerDepCode, "000");
    // Each own table is checked by its number of columns, which shows that it was created with its
    // full set of columns and not only that it exists.
    EXPECT_EQ(db().rows("select table_name, count(*) from information_schema.columns where table_schema = database()"
                        " and table_name in ('wx_opdscreen_rabies_36', 'wx_opdscreen_rabies_36_detail', 'cgi')"
                        " group by table_name order by 1"),
              (QStringList{"cgi|16", "wx_opdscreen_rabies_36|25", "wx_opdscreen_rabies_36_detail|11"}));
    // The start-up creates cgi with this collation.
    EXPECT_EQ(db().scalar("select table_collation from information_schema.tables where table_schema = database()"
                          " and table_name = 'cgi'"),
              "tis620_thai_ci");

    // no switch is set on a new database: every page is hidden
    EXPECT_EQ(visibleTabs(w), QList<bool>(9, false));
    // the look-up lists and the visit's rows
    EXPECT_EQ(w.doctor_cds.recordCount(), 3);
    // The look-up lists are loaded in full. Some counts are compared with the demo tables because
    // those tables' sizes are not fixed here.
    EXPECT_EQ(w.pp_special_service_place_type_cds.recordCount(), 2);
    EXPECT_EQ(w.ovst_community_service_type_cds.recordCount(),
              db().scalar("select count(*) from ovst_community_service_type")->toInt());
    EXPECT_EQ(w.ovst_icf_level_type_cds.recordCount(), 4);
    EXPECT_EQ(w.pp_special_type_cds.recordCount(), db().scalar("select count(*) from pp_special_type")->toInt());
    EXPECT_EQ(w.pp_special_cds.recordCount(), 0);
    // With no community service rows for the visit, this data set is left ready for a new row.
    EXPECT_EQ(w.ovst_community_service_cds.state(), dataset::ClientDataSet::State::Insert);
    EXPECT_TRUE(opened.isEmpty());

    // the second start finds everything and creates nothing
    prompts.clear();
    // A second window on the same database: creating the tables and rows has to be skipped when
    // they already exist.
    prompts.onModal(pick("porntip"));
    Tstart_f again;
    startUp(again);
    EXPECT_EQ(prompts.shown(), QStringList{"modal:PickupDialog"});
    // comdep still holds one row and sys_var as many rows as listed above, so nothing was added
    // twice.
    EXPECT_EQ(db().scalar("select count(*) from comdep"), "1");
    EXPECT_EQ(db().scalar("select count(*) from sys_var"), QString::number(expected.size()));
}

TEST_F(StartUp, TheTimersStartOneAnotherInOrder)
{
    writeSettings(sandbox());
    prompts.onModal(pick("somchai"));
    Tstart_f w;
    // Constructing the window starts no timer; only FormShow starts the chain.
    for (QTimer* t : {w.recheck, w.Timer1, w.Timer_start, w.Timer_setting, w.Timer_load})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    // The intervals, in ms, are fixed because the chain's order in the real program depends on
    // them.
    EXPECT_EQ((QList<int>{w.recheck->interval(), w.Timer1->interval(), w.Timer_start->interval(),
                          w.Timer_setting->interval(), w.Timer_load->interval()}),
              (QList<int>{300, 100, 100, 100, 500}));
    // Before the settings are read, only the first two pages show, and the second is current.
    w.FormShow();
    EXPECT_TRUE(w.recheck->isActive());
    EXPECT_EQ(visibleTabs(w), (QList<bool>{true, true, false, false, false, false, false, false, false}));
    EXPECT_EQ(w.ui->cxPageControl1->currentWidget(), w.ui->cxTabSheet2);

    // Each handler stops its own timer before it starts the next, so no handler runs twice.
    w.recheckTimer();
    EXPECT_FALSE(w.recheck->isActive());
    EXPECT_TRUE(w.Timer1->isActive());
    // Timer1 starts two timers. The settings page switches and the start step run independently,
    // and Timer_load waits for the start step.
    w.Timer1Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(w.Timer_start->isActive());
    EXPECT_TRUE(w.Timer_setting->isActive());
    // Reading the switches shows the pages but does not start the load.
    w.Timer_settingTimer();
    EXPECT_EQ(visibleTabs(w), QList<bool>(9, true)); // the demo hospital has every switch on
    EXPECT_FALSE(w.Timer_load->isActive());
    w.Timer_startTimer();
    EXPECT_TRUE(w.Timer_load->isActive());
    w.Timer_loadTimer();
    for (QTimer* t : {w.recheck, w.Timer1, w.Timer_start, w.Timer_setting, w.Timer_load})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    EXPECT_EQ(CurrentLoginName, "somchai");
    // The one scripted pick was used and nothing else was asked for.
    EXPECT_TRUE(prompts.exhausted());
}

TEST_F(StartUp, EachSwitchShowsItsOwnPagesAndNoOther)
{
    writeSettings(sandbox());
    prompts.onModal(pick("somchai"));
    Tstart_f w;
    startUp(w);
    struct Case {
        const char* key;
        QStringList pages; // the captions of the pages it shows
    };
    const Case cases[] = {
        {"ulo_special_pp", {"SPECIAL PP", "COMUNITY SERVICE"}},
        {"ulo_clinic_anonimus", {"แบบบันทึกการให้การปรึกษาคลินิกนิรนาม"}},
        {"ulo_icf_status", {"การประเมินสภาวะสุขภาพ"}},
        {"ulo_functional", {"การตรวจประเมินความบกพร่องทางสุขภาพ"}},
        {"ulo_vaccine", {"บันทึกข้อมูล บัญชี2 และ บัญชี3"}},
        {"ulo_emergency", {"บันทึกผู้สัมผัสโรคพิษสุนัขบ้า"}},
        {"ulo_psychiatry", {"ประเมินทางจิตเวช"}},
        {"ulo_opdscreen", {"ข้อมูลซักประวัติ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Only the case's key is set to 'Y' and every other switch to 'N'. The "\\_" reaches MySQL
        // as an escaped underscore, so LIKE matches a literal "ulo_" prefix.
        db().exec("update sys_var set sys_value = if(sys_name = '" + QString(c.key) + "', 'Y', 'N')"
                  " where sys_name like 'ulo\\_%'");
        // The same window reads the switches again for each case. The check therefore also shows
        // that pages of a switch turned off since the previous case are hidden again.
        w.Timer_settingTimer();
        QStringList shown;
        for (int i = 0; i < w.ui->cxPageControl1->count(); ++i)
            if (w.ui->cxPageControl1->isTabVisible(i))
                shown << w.ui->cxPageControl1->tabText(i);
        EXPECT_EQ(shown, c.pages);
    }
}

// Only an upper-case 'Y' turns the nurse protection on; 'y' and 'N' leave it off.
TEST_F(StartUp, TheNurseProtectionSwitchIsReadByTheStartUp)
{
    writeSettings(sandbox());
    for (const auto& [stored, on] : {std::pair{"Y", true}, {"y", false}, {"N", false}}) {
        SCOPED_TRACE(stored);
        // The globals are reset so that the previous case's value cannot pass for this case's
        // result.
        ResetProgramValues();
        db().exec("replace into sys_var (sys_name, sys_value) values ('no_nurse_edit_other_user_cc', '"
                  + QString(stored) + "')");
        prompts.onModal(pick("somchai"));
        Tstart_f w;
        startUp(w);
        EXPECT_EQ(NoNurseEditOtherUserCC, on);
    }
}

// SetUp writes no settings file, so the start-up begins with the connection window.
TEST_F(StartUp, WithoutASettingsFileAsksForTheConnectionAndARestart)
{
    // whether or not the user saves the window, the program ends and the next start reads the file
    for (const bool save : {false, true}) {
        prompts.clear();
        prompts.onModal([save](QDialog& window) {
            EXPECT_EQ(window.objectName(), "Connecting_F");
            // cxButton1 saves the values and cxButton2 closes the window without saving.
            window.findChild<QPushButton*>(save ? "cxButton1" : "cxButton2")->click();
            return window.result();
        });
        Tstart_f w;
        startUp(w);
        EXPECT_TRUE(w.terminated());
        EXPECT_EQ(prompts.shown().last(), restart);
        EXPECT_EQ(prompts.shown().first(), "modal:Connecting_F");
        EXPECT_EQ(CurrentLoginName, "no_user"); // no user pick ran
        // The file exists only when the window was saved. The start-up ends in both cases.
        EXPECT_EQ(QFile::exists(settingsPath()), save);
    }
}

// Each case starts from a settings file that cannot connect. The connection window is shown once,
// and its values are tried once.
TEST_F(StartUp, AFailedConnectionAsksForTheSettingsAndTriesThemOnce)
{
    struct Case {
        const char* what;
        QString password, port;
        bool saveWorkingValues;
        const char* firstMessage;
    };
    const Case cases[] = {
        {"wrong password, window closed", "wrong", sandbox().port, false, "Connect Error CheckConnection : "},
        {"wrong password, values mended", "wrong", sandbox().port, true, "Connect Error CheckConnection : "},
        {"port not a number, window closed", sandbox().password, "33o6", false, "'33o6' is not a valid integer value"},
        {"port not a number, values mended", sandbox().password, "33o6", true, "'33o6' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramValues();
        // The previous case may have saved working values, so the file is removed before this
        // case's values are written.
        QFile::remove(settingsPath());
        TWXDM::ConnectionValues values = sandbox();
        values.password = c.password;
        values.port = c.port;
        writeSettings(values);
        prompts.clear();
        // The handler holds `c` by reference, which is valid because it only runs within this loop
        // step. When the case mends the values, it puts in the working password and port and saves
        // them.
        prompts.onModal([&c](QDialog& window) {
            EXPECT_EQ(window.objectName(), "Connecting_F");
            if (!c.saveWorkingValues) {
                window.findChild<QPushButton*>("cxButton2")->click();
            } else {
                window.findChild<QLineEdit*>("password_hosxp")->setText(sandbox().password);
                window.findChild<QSpinBox*>("port_hosxp")->setValue(sandbox().port.toInt());
                window.findChild<QPushButton*>("cxButton1")->click();
            }
            return window.result();
        });
        if (c.saveWorkingValues)
            prompts.onModal(pick("wanpen"));
        Tstart_f w;
        startUp(w);
        // At least the first error and the connection window must have been shown before their
        // texts are checked.
        ASSERT_GE(prompts.shown().size(), 2);
        // Only the start is compared, because the rest of the message is the server's or the
        // conversion's own text.
        EXPECT_TRUE(prompts.shown()[0].startsWith(c.firstMessage)) << prompts.shown()[0].toStdString();
        EXPECT_EQ(prompts.shown()[1], "modal:Connecting_F");
        if (c.saveWorkingValues) {
            EXPECT_FALSE(w.terminated());
            EXPECT_EQ(prompts.shown().mid(2), QStringList{"modal:PickupDialog"});
            EXPECT_EQ(CurrentLoginName, "wanpen");
            EXPECT_EQ(CurrentVN, "691212091530");
        } else {
            EXPECT_TRUE(w.terminated());
            EXPECT_EQ(prompts.shown().mid(2), QStringList{restart});
            EXPECT_EQ(CurrentLoginName, "no_user"); // the pick never ran on the dead connection
            // Timer1 was never started, so the chain stopped at the connection check.
            EXPECT_FALSE(w.Timer1->isActive());
        }
    }
}

TEST_F(StartUp, AVisitThatIsMissingOrNullIsNoVisit)
{
    writeSettings(sandbox());
    // The visit is taken away in two forms: no row at all, and a row whose value is NULL.
    for (const char* visit : {"delete from sys_var where sys_name = 'vn_online_for_wxhos'",
                              "insert into sys_var values ('vn_online_for_wxhos', null, null)"}) {
        SCOPED_TRACE(visit);
        db().exec(visit);
        prompts.clear();
        prompts.onModal(pick("porntip"));
        Tstart_f w;
        startUp(w);
        EXPECT_EQ(CurrentVN, "");
        EXPECT_EQ(CurrentHN, "");
        EXPECT_EQ(CurrentAN, "");
        // The status panel joins an empty HN and an empty name with " : ".
        EXPECT_EQ(w.statusPanel(7), " : ");
        EXPECT_FALSE(w.pp_special_cds.active());
        EXPECT_EQ(w.ovst_community_service_cds.recordCount(), 0);
        // With no visit, the visit's rows are not queried, and the community service set stays
        // empty, ready for a new row.
        EXPECT_EQ(w.ovst_community_service_cds.state(), dataset::ClientDataSet::State::Insert);
        EXPECT_EQ(prompts.shown(), QStringList{"modal:PickupDialog"});
    }
    // The visit row is put back as SetUp leaves it.
    db().exec("delete from sys_var where sys_name = 'vn_online_for_wxhos';"
              "insert into sys_var (sys_name, sys_value) values ('vn_online_for_wxhos', '691212091530')");
}

TEST_F(StartUp, TheStoredBuildDecidesOnTheUpdate)
{
    writeSettings(sandbox());
    const QString own = QString::number(app::BuildNumber);
    struct Case {
        const char* stored;   // nullptr: no row
        const char* after;
        bool update;
    };
    // A stored build newer than this one is kept and the update opens. Any other value, including
    // none, an empty one or one that is not a number, is overwritten with this build's number.
    const Case cases[] = {
        {nullptr, "3690127", false},
        {"", "3690127", false},
        {"3690128", "3690128", true},  // a newer build has run: this one updates itself
        {"3690126", "3690127", false},
        {"3690127", "3690127", false},
        {"xe11", "3690127", false},    // not a whole number: counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no row");
        // The row is deleted, then inserted again only when the case has a value, so that "no row"
        // and "empty value" are tested separately.
        db().exec("delete from sys_var where sys_name = 'application_quillarest'");
        if (c.stored)
            db().exec(QString("insert into sys_var (sys_name, sys_value) values ('application_quillarest', '%1')")
                          .arg(c.stored));
        opened.clear();
        prompts.clear();
        prompts.onModal(pick("porntip"));
        Tstart_f w;
        startUp(w);
        EXPECT_EQ(db().scalar("select sys_value from sys_var where sys_name = 'application_quillarest'"), c.after);
        EXPECT_EQ(opened.contains("update_now"), c.update);
        EXPECT_EQ(CurrentVN, "691212091530"); // the visit is read in every case
    }
}

TEST_F(StartUp, AFailedUpdateIsToldAndTheStartUpGoesOn)
{
    writeSettings(sandbox());
    db().exec("delete from sys_var where sys_name = 'application_quillarest';"
              "insert into sys_var (sys_name, sys_value) values ('application_quillarest', '3690128')");
    // The updater throws, and the start-up has to catch this and go on.
    startWindowOpeners().update_now = [] { throw std::runtime_error("Invalid Upgrade URL"); };
    prompts.onModal(pick("porntip"));
    Tstart_f w;
    startUp(w);
    // The failure is shown as a message, not an error, followed by the exception's text on a
    // second line.
    EXPECT_EQ(prompts.messages(),
              QStringList{"ปรับปรุงโปรแกรมรุ่นใหม่ไม่สำเร็จ จะใช้งานโปรแกรมรุ่นเดิมต่อไป\nInvalid Upgrade URL"});
    EXPECT_EQ(prompts.errors(), QStringList());
    // the visit was read and its rows loaded, as after a start without an update
    EXPECT_EQ(CurrentVN, "691212091530");
    EXPECT_EQ(CurrentHN, "000012345");
    EXPECT_TRUE(w.pp_special_cds.active());
    EXPECT_TRUE(w.ovst_community_service_cds.active());
    EXPECT_FALSE(w.Timer_load->isActive());
    // The newer stored build is kept after the failed update.
    EXPECT_EQ(db().scalar("select sys_value from sys_var where sys_name = 'application_quillarest'"), "3690128");
}

TEST_F(StartUp, TheVisitsRowsLoadOnlyAfterTheVisitIsRead)
{
    writeSettings(sandbox());
    prompts.onModal(pick("porntip"));
    Tstart_f w;
    w.FormShow();
    // The chain is run by hand, out of order, to check the guard that makes the load wait for the
    // visit.
    w.recheckTimer();
    // the load's timer comes first, as it may when a message box holds the visit's timer up
    w.Timer_loadTimer();
    EXPECT_FALSE(w.pp_special_cds.active());
    EXPECT_FALSE(w.ovst_community_service_cds.active());
    // Reading the visit starts the load's timer again, so the skipped load is not lost.
    w.Timer1Timer();
    EXPECT_TRUE(w.Timer_load->isActive());
    w.Timer_loadTimer();
    ASSERT_TRUE(w.pp_special_cds.active());
    EXPECT_EQ(w.pp_special_cds.recordCount(), 0);
    // The visit number is quoted in double quotes in the query text.
    EXPECT_EQ(w.ppSpecialSelect, "select * from pp_special where vn=\"691212091530\"");

    // a visit with rows: the first row is being edited, with the visit's HN
    db().exec("insert into pp_special (pp_special_id, vn, hn, pp_special_type_id) values (7, '691212091530', null, 1)");
    // The load is run again on the same window, so the new row is read; with rows present, the
    // first is opened for editing.
    w.Timer_loadTimer();
    EXPECT_EQ(w.pp_special_cds.state(), dataset::ClientDataSet::State::Edit);
    // The row's NULL HN is filled in with the visit's HN.
    EXPECT_EQ(w.pp_special_cds.fieldByName(u"hn").asString(), "000012345");
    db().exec("delete from pp_special where pp_special_id = 7");
}

TEST_F(StartUp, AFailingStepOfTheConfigurationLeavesTheOthersRunning)
{
    writeSettings(sandbox());
    for (const QString& table : OwnTables)
        db().exec("drop table if exists " + table);
    // The schema is broken in three ways: hospcode is missing, an opdconfig column is renamed and
    // hn_digit is not a number. Each step of the configuration should fail on its own.
    db().exec("rename table hospcode to hospcode_away; alter table opdconfig change rxdepcode rx_depcode varchar(3);"
              "insert into sys_var (sys_name, sys_value) values ('hn_digit', 'nine')");
    prompts.onModal(pick("porntip"));
    Tstart_f w;
    startUp(w);
    // The schema is restored before any assertion, so that a failed ASSERT cannot leave it broken
    // for later tests.
    db().exec("rename table hospcode_away to hospcode; alter table opdconfig change rx_depcode rxdepcode varchar(3)");
    // The three prompts are the pick, the missing-table message and the HN/AN error. The renamed
    // column shows no prompt of its own.
    ASSERT_EQ(prompts.shown().size(), 3);
    EXPECT_EQ(prompts.shown()[1], "ฐานข้อมูลนี้ไม่มีตาราง hospcode ที่โปรแกรมต้องใช้ กรุณาแจ้งผู้ดูแลระบบ (Table '"
                                      + db().name() + ".hospcode' doesn't exist)");
    EXPECT_EQ(prompts.shown()[2], "Error While Init Start HN and AN Number");
    // HospitalCode is still read while the province part stays empty, and an hn_digit that is not
    // a number keeps the default length of 7.
    EXPECT_EQ(HospitalCode, "99901");
    EXPECT_EQ(HospitalChwPart, "");
    EXPECT_EQ(HNLength, 7);
    // The own tables and a look-up list are still created and loaded after the failed steps.
    EXPECT_EQ(db().scalar("select count(*) from information_schema.tables where table_schema = database() and"
                          " table_name in ('wx_opdscreen_rabies_36', 'wx_opdscreen_rabies_36_detail', 'cgi')"),
              "3");
    EXPECT_EQ(w.ovst_functional_type_cds.recordCount(), 2);
    EXPECT_EQ(CurrentDoctorCode, "0001");
}

TEST_F(StartUp, ImageServerAndNumberOfDigits)
{
    writeSettings(sandbox());
    const auto s = sandbox();
    struct Case {
        const char* server;
        QString database;
        QString digits;
        bool attempted;
        int hnLength;
    };
    // The image database value is host:database:user:password. An attempt is made only with the
    // server switched to 'Y' and a password given, and a single space counts as no password.
    // hn_digit sets HNLength when it is a number, e.g. "10" gives 10, while "" or "x" keeps 7.
    const Case cases[] = {
        {"Y", "127.0.0.1:" + s.database + ":" + s.user + ":" + s.password, "9", true, 9},
        {"Y", s.host + ":" + s.database + ":" + s.user + ":", "", false, 7},  // no password field
        {"Y", s.host + ":" + s.database + ":" + s.user + ": ", "x", false, 7},
        {"Y", "imageserver", "10", false, 10},                                // no ":" at all
        {"N", s.host + ":" + s.database + ":" + s.user + ":" + s.password, "9", false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString() + " " + c.server);
        db().exec(QString("delete from sys_var where sys_name in ('SEPARATE_IMAGE_SERVER', 'SEPARATE_IMAGE_DATABASE',"
                          " 'hn_digit'); insert into sys_var (sys_name, sys_value) values ('SEPARATE_IMAGE_SERVER', '%1'),"
                          " ('SEPARATE_IMAGE_DATABASE', '%2'), ('hn_digit', '%3')")
                      .arg(c.server, c.database, c.digits));
        prompts.clear();
        prompts.onModal(pick("porntip"));
        Tstart_f w;
        startUp(w);
        // the image server listens on the library's default port, which the sandbox does not use: the
        // attempt fails quietly, and the connection stays closed
        EXPECT_EQ(WXDM().ImageServerConnection.isConfigured(), c.attempted);
        EXPECT_FALSE(WXDM().ImageServerConnection.isOpen());
        EXPECT_EQ(HNLength, c.hnLength);
        // The failed attempt shows no prompt.
        EXPECT_EQ(prompts.shown(), QStringList{"modal:PickupDialog"});
    }
}

TEST_F(StartUp, UserPickOptionsAndAlerts)
{
    writeSettings(sandbox());
    struct Case {
        const char* what;
        QString login;           // "" cancels the pick
        QByteArray options;      // the options file before the start; empty: none
        QStringList alerts;
        QStringList messages;
        bool autoClose;          // Auto_close ticked after the start
    };
    const QString vn = "691212091530", hn = "000012345";
    // The boxes in the file decide the alerts: CVD_Risk_show opens Fcolorchart with the visit and
    // HN, CVD_Risk_show2 opens Fcolorchart_2, and ipt_oper_show opens the operation order window.
    const Case cases[] = {
        {"first start, nothing ticked", "porntip", "", {}, {}, false},
        {"boxes from the file", "porntip", "[BEGIN]\r\nAuto_close=N\r\nCVD_Risk_show=Y\r\nipt_oper_show=Y\r\n",
         {"Fcolorchart " + vn + " " + hn, "ipt_oper_order_edit_f"}, {}, false},
        {"second box", "somchai", "[BEGIN]\r\nAuto_close=Y\r\nCVD_Risk_show2=Y\r\n",
         {"Fcolorchart_2 " + vn + " " + hn}, {}, true},
        {"no pick: no_user", "", "[BEGIN]\r\nCVD_Risk_show=Y\r\n", {"Fcolorchart " + vn + " " + hn}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The options file sits in a per-user folder under the redirected temporary folder.
        const QString options = dir.filePath("tmp/quillarest-" + QString::number(getuid()) + "/MORBITEN.ini");
        QFile::remove(options);
        // An empty options value means that no file exists before the start.
        if (!c.options.isEmpty()) {
            QDir().mkpath(QFileInfo(options).path());
            QFile file(options);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.options);
        }
        opened.clear();
        prompts.clear();
        prompts.onModal(pick(c.login));
        Tstart_f w;
        startUp(w);
        EXPECT_EQ(w.optionsFilePath(), options);
        // The alerts open even when the pick was cancelled.
        EXPECT_EQ(opened, c.alerts);
        EXPECT_EQ(w.ui->Auto_close->isChecked(), c.autoClose); // as the user left it, not whenever the file exists
        if (c.login.isEmpty()) {
            EXPECT_EQ(CurrentLoginName, "no_user");
            EXPECT_EQ(CurrentDoctorCode, "");   // read again by the configuration: no such user
            EXPECT_EQ(w.statusPanel(3), "");
        }
        // A box is ticked before closing, to show that closing writes the boxes' current state to
        // the options file.
        w.ui->CVD_Risk_show2->setChecked(true);
        // An empty file is made at the temporary path, so the check after close shows that closing
        // removes it.
        QFile leftover(w.tempIniPath());
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        w.close();
        EXPECT_FALSE(QFile::exists(w.tempIniPath()));
        // Closing writes every box, so a key that was missing from the file before is written as
        // "N".
        EXPECT_EQ(text::IniFile(options).readString(u"BEGIN", u"Auto_close"), c.autoClose ? "Y" : "N");
        EXPECT_EQ(text::IniFile(options).readString(u"BEGIN", u"CVD_Risk_show2"), "Y");
        EXPECT_EQ(text::IniFile(options).readString(u"BEGIN", u"CVD_Risk_show"),
                  c.options.contains("CVD_Risk_show=Y") ? "Y" : "N");
    }

    // an item whose login is empty leaves the user unknown: the alerts are skipped with a message
    db().exec("insert into opduser (loginname, name, doctorcode) values ('', 'ไม่มีชื่อ', '0002')");
    opened.clear();
    prompts.clear();
    // This picks the item with an empty login by its text, a bar followed by the name, which the
    // login-based pick cannot match.
    prompts.onModal([](QDialog& d) {
        auto* list = d.findChild<QComboBox*>("dxPickEdit1");
        list->setCurrentIndex(list->findText("| ไม่มีชื่อ"));
        d.accept();
        return d.result();
    });
    Tstart_f w;
    startUp(w);
    db().exec("delete from opduser where loginname = ''");
    EXPECT_EQ(CurrentLoginName, "");
    // After the pick, the start-up says it found no user.
    EXPECT_EQ(prompts.shown(), (QStringList{"modal:PickupDialog", "ไม่พบ user ที่ใช้งาน HOSxP !"}));
    // The box comes from the options file that the last case closed with CVD_Risk_show=Y, but with
    // the user unknown its alert does not open.
    EXPECT_TRUE(w.ui->CVD_Risk_show->isChecked());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(CurrentVN, "691212091530"); // read before the user is asked for
}

TEST_F(StartUp, KeysMenusAndCommands)
{
    writeSettings(sandbox());
    prompts.onModal(pick("somchai"));
    Tstart_f w;
    startUp(w);

    // F9 reaches the window while an editor has the focus
    w.show();
    // The window must be active for the key events to reach it.
    QApplication::setActiveWindow(&w);
    auto* editor = w.specialPPPage()->cxDateEdit1()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // F9, released in the editor, still reaches the window and opens Custom_Tool_f, while F8 opens
    // nothing.
    QTest::keyRelease(editor, Qt::Key_F9);
    QTest::keyRelease(editor, Qt::Key_F8);
    EXPECT_EQ(opened, QStringList{"Custom_Tool_f"});
    editor->clearFocus();
    QTest::keyRelease(&w, Qt::Key_F9);
    EXPECT_EQ(opened, QStringList(2, "Custom_Tool_f"));

    opened.clear();
    // The settings window is opened and Timer_setting is started again, so the switches are read
    // afresh after it.
    w.ui->N1->trigger();
    EXPECT_EQ(opened, QStringList{"system_setting_f"});
    EXPECT_TRUE(w.Timer_setting->isActive());
    w.ui->Image1->click();
    w.ui->ipt_oper_show->click(); // the image server is not connected: nothing opens
    EXPECT_EQ(opened, (QStringList{"system_setting_f", "sys_app_f"}));

    // the two ADMIN commands
    opened.clear();
    // This login lacks the ADMIN right: both commands show the access message and open nothing.
    // mid(1) skips the pick prompt.
    w.ui->dxBarLargeButton20->trigger();
    w.ui->dxBarLargeButton23->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(prompts.shown().mid(1), QStringList(2, "Access denied\nADMIN"));
    // The right is checked against the current login when the command runs, so changing the login
    // alone is enough for both windows to open.
    CurrentLoginName = "porntip";
    w.ui->dxBarLargeButton20->trigger();
    w.ui->dxBarLargeButton23->trigger();
    EXPECT_EQ(opened, (QStringList{"vn_stat_log_f", "RevaDebt_OPD_F"}));

    // This command hides the window.
    w.ui->dxBarLargeButton22->trigger();
    EXPECT_FALSE(w.isVisible());
}
