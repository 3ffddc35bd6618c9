// A server that stops answering (a suspended host), on a private server of this suite that it suspends around
// the call: a save and a page load give up within the interactive timeout with the busy cursor shown while they
// wait, a report's statement on its own connection waits on past it, and a save whose COMMIT was sent but whose
// answer never came is settled by the next save, which writes nothing twice and leaves nothing pending.
#include "app/ScriptHost_u.h"
#include "app/pages/ClinicAnonymousPage.h"
#include "app/pages/IcfStatusPage.h"
#include "app/pages/VisitRecord.h"
#include "app/start_u.h"
#include "clinical/pe_code_detail_u.h"
#include "clinical/psy_assessment_strain_u.h"
#include "data/WXDMu.h"
#include "mysql/Connection.h"
#include "support/MainWindowTest.h"
#include "support/PrivateServer.h"
#include "ui/Guarded.h"
#include "ui_pe_code_detail_f.h"
#include "ui_start_f.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testsupport::MainWindowTest;
using testsupport::PrivateServer;

namespace {

// Short enough for a test; the program's own are 30 s for the window's statements and 300 s for reports.
constexpr mysql::Timeouts kTimeouts{2, 1, 1, 30};
constexpr int kInteractiveMs = kTimeouts.readSeconds * 1000;

const QString kNothingStored = QStringLiteral("เซิร์ฟเวอร์ฐานข้อมูลไม่ตอบ ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลย");
const QString kOutcomeUnknown = QStringLiteral("เซิร์ฟเวอร์ฐานข้อมูลไม่ตอบหลังได้รับคำสั่งบันทึก");
const QString kSettled = QStringLiteral("การบันทึกครั้งก่อนถูกเก็บในฐานข้อมูลแล้ว 1 รายการ จึงไม่บันทึกซ้ำ");

// Runs a program in the script host's JvInter; its error goes to the error box, as a handler's does.
void runScript(const QString& program)
{
    prompts::Guarded([&] {
        ScriptHost().JvInter.Pas = program;
        ScriptHost().RunJvInter();
    });
}

} // namespace

class ServerStops : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<PrivateServer>();
        s_environment = std::make_unique<PrivateServer::Environment>(*s_server);
        s_savedTimeouts = mysql::defaultTimeouts();
        mysql::defaultTimeouts() = kTimeouts;
        MainWindowTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        MainWindowTest::TearDownTestSuite();
        mysql::defaultTimeouts() = s_savedTimeouts;
        s_environment.reset();
        s_server.reset();
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        db().exec("delete from ovst_icf; update serial set serial_no = 0 where name = 'ovst_icf_id';"
                  "delete from pp_special where pp_special_id > 1;"
                  "update serial set serial_no = 1 where name = 'pp_special_id';"
                  "delete from sys_var where sys_name = 'vn_online_for_wxhos';"
                  "insert into sys_var (sys_name, sys_value) values ('vn_online_for_wxhos', '" + visit + "')");
        w = startWindow();
        // The program's hooks (the busy cursor), watched: what the cursor is while a statement waits. A wait
        // far past every timeout of the test wakes the server, so that the test ends and says so.
        m_programHooks = mysql::waitHooks();
        mysql::waitHooks().waiting = [this](const mysql::Connection& c, int waitedMs) {
            const bool go = m_programHooks.waiting(c, waitedMs);
            waits << c.name();
            cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
            if (waitedMs > 20000 && s_server->suspended()) {
                ADD_FAILURE() << c.name().toStdString() << " waited " << waitedMs << " ms";
                s_server->resume();
            }
            return go && (!whileWaiting || whileWaiting(waitedMs));
        };
    }
    void TearDown() override
    {
        mysql::waitHooks() = m_programHooks;
        module().setMonitor({});
        s_server->resume();
        w.reset();
        MainWindowTest::TearDown();
    }

    // The host stops as the statement beginning with `start` is sent on any connection of the module.
    void suspendAt(const QString& start)
    {
        module().setMonitor([start](const QString&, const QString& sql) {
            if (!s_server->suspended() && sql.startsWith(start))
                s_server->suspend();
        });
    }
    // The time `action` takes, with the monitor taken away afterwards.
    template <typename Action>
    static qint64 timed(Action action)
    {
        QElapsedTimer clock;
        clock.start();
        action();
        module().setMonitor({});
        return clock.elapsed();
    }
    void fillAssessment(int type)
    {
        show(*w, w->ui->cxTabSheet4);
        w->ovst_icf_cds.fieldByName(u"ovst_icf_type_id").setAsInteger(type);
        w->ovst_icf_cds.fieldByName(u"ovst_icf_level_type_id").setAsInteger(1);
    }
    void addSpecialRow(int type)
    {
        w->pp_special_cds.insert();
        w->pp_special_cds.fieldByName(u"pp_special_type_id").setAsInteger(type);
        w->pp_special_cds.post();
    }
    void saveAll() { QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton); }
    // Waits, bounded, until the server has acted on what it received while it was suspended: the connection
    // `thread` that the client gave up is gone once the server has read its end.
    static void awaitGone(unsigned long thread)
    {
        const QString sql = QStringLiteral("select count(*) from information_schema.processlist where id = %1").arg(thread);
        const QDeadlineTimer deadline(10000);
        while (db().scalar(sql) != "0" && !deadline.hasExpired()) {
        }
    }

    std::unique_ptr<Tstart_f> w;
    QStringList waits;
    QList<Qt::CursorShape> cursors;
    std::function<bool(int waitedMs)> whileWaiting;

    static inline std::unique_ptr<PrivateServer> s_server;
    static inline std::unique_ptr<PrivateServer::Environment> s_environment;
    static inline mysql::Timeouts s_savedTimeouts;

private:
    mysql::WaitHooks m_programHooks;
};

TEST_F(ServerStops, ASaveGivesUpWithinTheInteractiveTimeoutKeepsItsRowsAndTheNextSaveWritesThemOnce)
{
    fillAssessment(3);
    suspendAt("LOCK TABLES serial"); // the save stops as it draws the row's number, inside the counter's lock
    const qint64 waited = timed([&] { saveAll(); });
    // pressed again while the host is still away, the save has to open a new connection: that gives up in time too
    const qint64 waitedAgain = timed([&] { saveAll(); });
    const bool stillSuspended = s_server->suspended();

    EXPECT_TRUE(stillSuspended) << "the save waited until the server was woken";
    EXPECT_LT(waited, kInteractiveMs + 1000);
    EXPECT_LT(waitedAgain, kTimeouts.connectSeconds * 1000 + 1000);
    ASSERT_EQ(prompts.errors().size(), 2) << prompts.shown().join('\n').toStdString();
    const QStringList lines = prompts.errors()[0].split('\n');
    ASSERT_EQ(lines.size(), 2) << prompts.errors()[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(kNothingStored)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("\"บันทึก\" อีกครั้ง")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Lost connection to server during query")) << lines[1].toStdString();
    EXPECT_TRUE(prompts.errors()[1].startsWith(kNothingStored)) << prompts.errors()[1].toStdString();
    // the busy cursor showed while the statement waited, and went with the wait
    EXPECT_FALSE(cursors.isEmpty());
    EXPECT_EQ(cursors.count(Qt::WaitCursor), cursors.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ovst_icf_cds.state(), dataset::ClientDataSet::State::Insert);
    EXPECT_EQ(w->ovst_icf_cds.fieldByName(u"ovst_icf_type_id").asInteger(), 3);

    s_server->resume();
    EXPECT_EQ(db().scalar("select count(*) from ovst_icf"), "0");
    prompts.clear();
    saveAll();
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(rows("select ovst_icf_type_id, ovst_icf_level_type_id, vn from ovst_icf"),
              QStringList{"3|1|" + visit});
    EXPECT_EQ(w->ovst_icf_cds.changeCount(), 0);
}

TEST_F(ServerStops, APageLoadGivesUpWithinTheInteractiveTimeout)
{
    suspendAt("select * from ovst_icf");
    const qint64 waited = timed([&] { show(*w, w->ui->cxTabSheet4); });

    EXPECT_TRUE(s_server->suspended());
    EXPECT_LT(waited, kInteractiveMs + 1000);
    ASSERT_EQ(prompts.errors().size(), 1) << prompts.shown().join('\n').toStdString();
    EXPECT_TRUE(prompts.errors()[0].contains("Lost connection to server during query")) << prompts.errors()[0].toStdString();
    EXPECT_EQ(QSet<QString>(waits.begin(), waits.end()), QSet<QString>{"WXDBConnection"});
    EXPECT_FALSE(cursors.isEmpty());
    EXPECT_EQ(cursors.count(Qt::WaitCursor), cursors.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ServerStops, AReportStatementOnItsOwnConnectionWaitsPastTheInteractiveTimeout)
{
    // the host wakes only once the statement has waited longer than any statement of the window may
    whileWaiting = [](int waitedMs) {
        if (waitedMs > kInteractiveMs + 500)
            s_server->resume();
        return true;
    };
    suspendAt("select 'report'");
    QVariant answer;
    const qint64 waited = timed([&] {
        const LongStatements longStatements;
        answer = GetSQLValue(QStringLiteral("select \"report\" as r"));
    });

    EXPECT_EQ(answer.toString(), "report");
    EXPECT_GT(waited, kInteractiveMs + 500);
    EXPECT_EQ(QSet<QString>(waits.begin(), waits.end()), QSet<QString>{"ReportConnection"});
    EXPECT_EQ(prompts.errors(), QStringList());
}

// The save's COMMIT is on its way when the host stops; the client gives up, and the host, woken, applies it.
TEST_F(ServerStops, TheNextSaveAfterACommitWhoseAnswerWasLostWritesNothingTwice)
{
    fillAssessment(3);
    addSpecialRow(3);
    const unsigned long thread = module().WXDBConnection.serverThreadId();
    suspendAt("COMMIT");
    const qint64 waited = timed([&] { saveAll(); });

    EXPECT_LT(waited, kInteractiveMs + 1000);
    ASSERT_EQ(prompts.errors().size(), 1) << prompts.shown().join('\n').toStdString();
    EXPECT_TRUE(prompts.errors()[0].startsWith(kOutcomeUnknown)) << prompts.errors()[0].toStdString();
    EXPECT_TRUE(HasUnsavedRows(w->ovst_icf_cds));
    EXPECT_TRUE(HasUnsavedRows(w->pp_special_cds));

    s_server->resume();
    awaitGone(thread);
    const QStringList stored{"2|3|" + visit};
    EXPECT_EQ(rows("select pp_special_id, pp_special_type_id, vn from pp_special where pp_special_id > 1"), stored);
    EXPECT_EQ(rows("select ovst_icf_id, ovst_icf_type_id, vn from ovst_icf"), QStringList{"1|3|" + visit});

    // a row typed since is written with them
    addSpecialRow(4);
    prompts.clear();
    saveAll();
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(prompts.messages(), QStringList{"การบันทึกครั้งก่อนถูกเก็บในฐานข้อมูลแล้ว 2 รายการ จึงไม่บันทึกซ้ำ"});
    EXPECT_EQ(rows("select pp_special_id, pp_special_type_id, vn from pp_special where pp_special_id > 1"
                   " order by 1"),
              (QStringList{"2|3|" + visit, "3|4|" + visit}));
    EXPECT_EQ(rows("select ovst_icf_id, ovst_icf_type_id, vn from ovst_icf"), QStringList{"1|3|" + visit});
    EXPECT_FALSE(HasUnsavedRows(w->ovst_icf_cds));
    EXPECT_FALSE(HasUnsavedRows(w->pp_special_cds));
    EXPECT_EQ(w->pp_special_cds.changeCount(), 0);

    // and the save after that finds nothing left to do
    prompts.clear();
    saveAll();
    EXPECT_EQ(prompts.shown(), QStringList());
}

TEST_F(ServerStops, ARecordThatCameFromAnotherComputerIsRefusedAfterACommitWhoseAnswerWasLost)
{
    fillAssessment(3);
    const unsigned long thread = module().WXDBConnection.serverThreadId();
    suspendAt("COMMIT");
    timed([&] { saveAll(); });
    ASSERT_EQ(prompts.errors().size(), 1);
    s_server->resume();
    awaitGone(thread);
    // the row this computer saved went, and another computer stored the visit's assessment
    db().exec("delete from ovst_icf; insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id, doctor)"
              " values (90, '" + visit + "', 2, '0002')");

    prompts.clear();
    saveAll();
    ASSERT_EQ(prompts.errors().size(), 1) << prompts.shown().join('\n').toStdString();
    EXPECT_TRUE(prompts.errors()[0].contains("ข้อมูลของ visit นี้ถูกบันทึกจากเครื่องอื่นแล้ว"))
        << prompts.errors()[0].toStdString();
    EXPECT_EQ(rows("select ovst_icf_id from ovst_icf"), QStringList{"90"});
    EXPECT_TRUE(HasUnsavedRows(w->ovst_icf_cds));
}

// The saves that are not part of "บันทึก ทั้งหมด" (a PE-code text, a page's deletion, a script's delta): the
// COMMIT of each is on its way when the host stops, and the host, woken, applies it. Pressed again, each finds
// by the rows' keys what the server holds already and writes nothing twice, also where the server gave the key.
TEST_F(ServerStops, SavesOfTheirOwnAfterACommitWhoseAnswerWasLostWriteNothingTwice)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> press; // the button pressed twice
        const char* stored;          // what the table holds afterwards
        QStringList expected;
    };
    std::unique_ptr<Tpe_code_detail_f> editor;
    const QString scriptSave = QStringLiteral(R"(var n: Integer;
begin
  n := HOSxP_UpdateDelta(fcds3.Delta, '%1');
  if n > 0 then raise Exception.Create('refused: ' + IntToStr(n));
  fcds3.MergeChangeLog;
end.)");
    const QString scriptRow = QStringLiteral(R"(begin
  fcds3.Data := HOSxP_GetDataSet('%1');
  fcds3.Append; fcds3.FieldByName('%2').AsString := '%3'; fcds3.Post;
end.)");
    const Case cases[] = {
        {"PE-code text",
         [&] {
             editor = std::make_unique<Tpe_code_detail_f>();
             editor->fcode = QStringLiteral("950");
             editor->FormShow();
             editor->ui->cxDBTextEdit1->setText(QStringLiteral("ไข้สูง"));
             emit editor->ui->cxDBTextEdit1->textEdited(editor->ui->cxDBTextEdit1->text());
         },
         [&] { QTest::mouseClick(editor->ui->cxButton1, Qt::LeftButton); },
         "select code, name from pe_code where code = 950", {"950|ไข้สูง"}},
        {"deletion of the ICF page",
         [&] {
             db().exec("insert into ovst_icf (ovst_icf_id, vn, ovst_icf_type_id) values (7, '" + visit + "', 2)");
             show(*w, w->ui->cxTabSheet4);
         },
         [&] {
             prompts.answer(prompts::Answer::Yes);
             QTest::mouseClick(w->icfStatusPage()->findChild<QPushButton*>("cxButton9"), Qt::LeftButton);
         },
         "select count(*) from ovst_icf", {"0"}},
        {"deletion of the counselling record",
         [&] {
             db().exec("insert into wx_opdscreen_clinic_anonymous (wx_opdscreen_clinic_anonymous_id, vn, hn)"
                       " values (5, '" + visit + "', '000012345')");
             show(*w, w->ui->cxTabSheet3);
         },
         [&] {
             prompts.answer(prompts::Answer::Yes);
             QTest::mouseClick(w->clinicAnonymousPage()->cxButton1(), Qt::LeftButton);
         },
         "select count(*) from wx_opdscreen_clinic_anonymous where vn = '691212091530'", {"0"}},
        {"script's delta",
         [&] { runScript(scriptRow.arg("select * from sys_var where sys_name = \"t_script\"", "sys_name", "t_script")); },
         [&] { runScript(scriptSave.arg("select * from sys_var where sys_name = \"t_script\"")); },
         "select sys_name from sys_var where sys_name = 't_script'", {"t_script"}},
        {"script's delta into a table whose key the server gives",
         [&] {
             db().exec("create table t_given (id int auto_increment primary key, note varchar(20)) engine=InnoDB");
             runScript(scriptRow.arg("select * from t_given", "note", "x"));
         },
         [&] { runScript(scriptSave.arg("select * from t_given")); },
         "select id, note from t_given", {"1|x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ASSERT_EQ(prompts.errors(), QStringList());
        const unsigned long thread = module().WXDBConnection.serverThreadId();
        suspendAt("COMMIT");
        const qint64 waited = timed(c.press);
        EXPECT_LT(waited, kInteractiveMs + 1000);
        ASSERT_EQ(prompts.errors().size(), 1) << prompts.shown().join('\n').toStdString();
        EXPECT_TRUE(prompts.errors()[0].contains(kOutcomeUnknown)) << prompts.errors()[0].toStdString();

        s_server->resume();
        awaitGone(thread);
        prompts.clear();
        c.press();
        EXPECT_EQ(prompts.errors(), QStringList());
        EXPECT_EQ(prompts.messages(), QStringList{kSettled});
        EXPECT_EQ(rows(c.stored), c.expected);
        prompts.clear();
    }
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    db().exec("drop table t_given; delete from sys_var where sys_name = 't_script'; delete from pe_code");
}

// The ST-5 assessment's "บันทึก" while the host is away says what the other saves say: nothing of it was stored,
// what was typed is all there, press again once the server answers; and the next press writes it once.
TEST_F(ServerStops, TheStressAssessmentSavedWhileTheServerIsAwayKeepsItsAnswers)
{
    db().exec("delete from psy_register; delete from psy_assessment_strain; delete from psy_assessment_strain_answer");
    Tpsy_assessment_strain_f assessment(nullptr);
    assessment.fvn = visit;
    assessment.fhn = QStringLiteral("000012345");
    assessment.show();
    for (int q = 1; q <= 5; ++q)
        assessment.findChild<QRadioButton*>(QStringLiteral("question%1Choice%2").arg(q).arg(q % 4))->click();
    auto* save = assessment.findChild<QPushButton*>("cxButton2");

    suspendAt("LOCK TABLES serial"); // the number of its first answer
    const qint64 waited = timed([&] { QTest::mouseClick(save, Qt::LeftButton); });
    EXPECT_LT(waited, kInteractiveMs + 1000);
    ASSERT_EQ(prompts.errors().size(), 1) << prompts.shown().join('\n').toStdString();
    EXPECT_TRUE(prompts.errors()[0].startsWith(kNothingStored)) << prompts.errors()[0].toStdString();
    EXPECT_TRUE(prompts.errors()[0].contains("ข้อมูลที่กรอกไว้ยังอยู่ครบ"));
    EXPECT_TRUE(assessment.isVisible());

    s_server->resume();
    prompts.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(rows("select count(*) from psy_assessment_strain"), QStringList{"1"});
    EXPECT_EQ(rows("select psy_assessment_strain_question_id, psy_assessment_strain_choice_id"
                   " from psy_assessment_strain_answer order by 1"),
              (QStringList{"1|2", "2|3", "3|4", "4|1", "5|2"}));
}
