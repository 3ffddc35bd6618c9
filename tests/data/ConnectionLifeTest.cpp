// The data module's connections when the server goes away and comes back, on a private server that the suite
// restarts and suspends: the first action after a restart, or after the server dropped a connection left idle,
// works; a report's statement given up in its wait window while the host is stopped is told as not stopped yet,
// and is stopped on the server once it answers again.
#include "admin/ScreenCursor.h"
#include "admin/StatementWait.h"
#include "data/ServerMessages.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "support/DataModuleTest.h"
#include "support/OnWaitWindow.h"
#include "support/PrivateServerSuite.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DataModuleTest;
using testsupport::OnWaitWindow;
using testsupport::PrivateServerSuite;

namespace {

// Short enough for a test: 2 s to connect, 1 s for an answer of the window's statements, 30 s for a report's,
// connections the server drops after 2 s without a statement.
constexpr mysql::Timeouts kTimeouts{2, 1, 1, 30, 2, 1};

} // namespace

class ConnectionLife : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        PrivateServerSuite::begin(kTimeouts);
        DataModuleTest::SetUpTestSuite();
        // the server's own limit too, as hospitals set it, for connections that do not set one of their own
        db().exec(QStringLiteral("SET GLOBAL wait_timeout = %1").arg(kTimeouts.idleSeconds));
        module().CheckConnection(connectionValues());
        db().exec(QStringLiteral("insert into patient (hn, fname) values ('0000001', 'สมชาย');"
                                 "insert into serial values ('life_id', 0)"));
    }
    static void TearDownTestSuite()
    {
        DataModuleTest::TearDownTestSuite();
        PrivateServerSuite::end();
    }
    void SetUp() override { m_savedHooks = mysql::waitHooks(); }
    void TearDown() override
    {
        mysql::waitHooks() = m_savedHooks;
        PrivateServerSuite::server().resume();
    }

    // Returns once the server has ended its thread `thread`.
    static void awaitGone(unsigned long thread)
    {
        const QDeadlineTimer deadline(10000);
        while (db().scalar(QStringLiteral("select count(*) from information_schema.processlist where id = %1")
                               .arg(thread))
                   != QStringLiteral("0")
               && !deadline.hasExpired()) {
        }
    }

private:
    mysql::WaitHooks m_savedHooks;
};

// Each is the first action after the event: an added row takes its number, a page loads its rows.
TEST_F(ConnectionLife, TheFirstActionAfterTheServerRestartedOrDroppedAnIdleConnectionWorks)
{
    struct Case {
        const char* name;
        std::function<void()> happen;
    } const cases[] = {
        {"the server restarted", [] { PrivateServerSuite::server().restart(); }},
        {"the connection was idle past the server's wait_timeout",
         [] { awaitGone(module().WXDBConnection.serverThreadId()); }},
    };
    int number = GetSerialNumber(QStringLiteral("life_id"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.happen();
        EXPECT_NO_THROW(EXPECT_EQ(GetSerialNumber(QStringLiteral("life_id")), ++number));
        c.happen();
        dataset::ClientDataSet rows;
        EXPECT_NO_THROW(LoadDataSet(rows, QStringLiteral("select * from patient")));
        EXPECT_EQ(rows.recordCount(), 1);
    }
}

// "ยกเลิก" in a report's wait window while the database host is stopped: the program cannot reach the server to
// stop the statement, and says so instead of saying it was stopped; the print ends there. Once the server answers
// again, the next statement of the program stops it there.
TEST_F(ConnectionLife, AReportStatementGivenUpWhileTheHostIsStoppedIsToldSoAndStoppedWhenTheServerAnswers)
{
    ShowStatementWaits();
    QElapsedTimer sincePressed;
    OnWaitWindow press([&](StatementWaitWindow& w) {
        PrivateServerSuite::server().suspend();
        sincePressed.start();
        QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    });
    const QString sleep = QStringLiteral("select sleep(20)");
    unsigned long thread = 0;
    QString told;
    try {
        const LongStatements longStatements;
        GetSQLValue(QStringLiteral("select 1")); // the report's connection is open
        thread = module().ReportConnection.serverThreadId();
        module().ReportProviderDataRequest(QStringLiteral("EXEC ") + sleep);
        ADD_FAILURE() << "not given up";
    } catch (const std::exception& e) {
        told = ServerErrorText(e);
    }
    EXPECT_LT(sincePressed.elapsed(), kTimeouts.connectSeconds * 1000 + 1000);
    EXPECT_EQ(told, QStringLiteral("หยุดรอรายงานแล้ว แต่ติดต่อเซิร์ฟเวอร์ฐานข้อมูลไม่ได้ จึงยังสั่งให้หยุดคำสั่งของรายงานนี้ไม่ได้ "
                                   "โปรแกรมจะสั่งหยุดให้เมื่อเซิร์ฟเวอร์ตอบอีกครั้ง"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ShownStatementWaitWindow(), nullptr);

    PrivateServerSuite::server().resume();
    EXPECT_TRUE(db().runs(thread, sleep)); // the server went on with it
    EXPECT_EQ(GetSQLValue(QStringLiteral("select 2")), QVariant(2));
    EXPECT_FALSE(db().runs(thread, sleep, 5000));
}
