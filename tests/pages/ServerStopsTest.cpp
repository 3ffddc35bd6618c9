// A server that stops answering (a suspended host) in the middle of "บันทึก ทั้งหมด", on a private server of
// this suite that it suspends: the save ends with an error within the connection's timeouts instead of waiting
// for ever, the rows stay pending, and once the server answers again the next save writes them exactly once.
#include "app/start_u.h"
#include "mysql/Connection.h"
#include "support/MainWindowTest.h"
#include "support/PrivateServer.h"
#include "ui_start_f.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using testsupport::MainWindowTest;
using testsupport::PrivateServer;

class ServerStops : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<PrivateServer>();
        s_environment = std::make_unique<PrivateServer::Environment>(*s_server);
        // short enough for a test; the program's own are long enough for its heaviest report
        s_savedTimeouts = mysql::defaultTimeouts();
        mysql::defaultTimeouts() = {2, 2, 2};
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
                  "delete from sys_var where sys_name = 'vn_online_for_wxhos';"
                  "insert into sys_var (sys_name, sys_value) values ('vn_online_for_wxhos', '" + visit + "')");
    }
    void TearDown() override
    {
        module().setMonitor({});
        s_server->resume();
        MainWindowTest::TearDown();
    }

    static inline std::unique_ptr<PrivateServer> s_server;
    static inline std::unique_ptr<PrivateServer::Environment> s_environment;
    static inline mysql::Timeouts s_savedTimeouts;
};

TEST_F(ServerStops, ASaveToASuspendedServerFailsInTimeAndTheNextSaveWritesOnce)
{
    auto w = startWindow();
    show(*w, w->ui->cxTabSheet4);
    dataset::ClientDataSet& icf = w->ovst_icf_cds;
    icf.fieldByName(u"ovst_icf_type_id").setAsInteger(3);
    icf.fieldByName(u"ovst_icf_level_type_id").setAsInteger(1);

    // the host stops as the save draws the row's number, with the statement on its way
    module().setMonitor([](const QString&, const QString& sql) {
        if (!s_server->suspended() && sql.startsWith("LOCK TABLES serial"))
            s_server->suspend();
    });
    // a client that waits for ever is woken after a minute, so that the test ends and says so
    std::atomic<bool> saved = false;
    std::thread watchdog([&saved] {
        for (int i = 0; i < 600 && !saved; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s_server->resume();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    const qint64 waited = clock.elapsed();
    // pressed again while the host is still away, the save has to open a new connection: that fails in time too
    clock.restart();
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    const qint64 waitedAgain = clock.elapsed();
    const bool stillSuspended = s_server->suspended();
    saved = true;
    watchdog.join();
    module().setMonitor({});

    EXPECT_TRUE(stillSuspended) << "the save waited until the server was woken";
    EXPECT_LT(waited, 10000);
    EXPECT_LT(waitedAgain, 10000);
    ASSERT_EQ(prompts.errors().size(), 2) << prompts.shown().join('\n').toStdString();
    EXPECT_TRUE(prompts.errors()[0].contains("Lost connection")) << prompts.errors()[0].toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(icf.state(), dataset::ClientDataSet::State::Insert);
    EXPECT_EQ(icf.fieldByName(u"ovst_icf_type_id").asInteger(), 3);

    s_server->resume();
    EXPECT_EQ(db().scalar("select count(*) from ovst_icf"), "0");
    prompts.clear();
    QTest::mouseClick(w->ui->cxButton16, Qt::LeftButton);
    EXPECT_EQ(prompts.errors(), QStringList());
    EXPECT_EQ(rows("select ovst_icf_type_id, ovst_icf_level_type_id, vn from ovst_icf"),
              QStringList{"3|1|" + visit});
    EXPECT_EQ(icf.changeCount(), 0);
}
