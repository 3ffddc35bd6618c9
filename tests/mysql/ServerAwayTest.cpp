// A connection whose server goes away, on a private server that the suite restarts and suspends as a host that
// stops answering: after a restart the next statement opens a new connection by itself; opening one on a host
// that does not answer is a wait the wait hooks hear of and may give up; a statement given up while its host is
// stopped is stopped there once the server answers again.
#include "mysql/Connection.h"
#include "support/ConnectOptionsFor.h"
#include "support/PrivateServerSuite.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

using testsupport::DatabaseTest;
using testsupport::optionsFor;
using testsupport::PrivateServerSuite;

class MysqlServerAway : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        PrivateServerSuite::begin(mysql::defaultTimeouts());
        DatabaseTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        DatabaseTest::TearDownTestSuite();
        PrivateServerSuite::end();
    }
    void SetUp() override { m_savedHooks = mysql::waitHooks(); }
    void TearDown() override
    {
        mysql::waitHooks() = m_savedHooks;
        server().resume();
    }

    // Options that give up soon: 2 s to connect, 1 s for an answer.
    static mysql::ConnectOptions shortOptions()
    {
        mysql::ConnectOptions o = optionsFor(db());
        o.connectTimeoutSeconds = 2;
        o.readTimeoutSeconds = 1;
        o.writeTimeoutSeconds = 1;
        return o;
    }
    static testsupport::PrivateServer& server() { return PrivateServerSuite::server(); }

private:
    mysql::WaitHooks m_savedHooks;
};

TEST_F(MysqlServerAway, AfterTheServerRestartedTheNextStatementRunsOnANewConnection)
{
    mysql::Connection c(QStringLiteral("c"));
    c.open(optionsFor(db()));
    c.execute(QStringLiteral("create table if not exists m_restart (id int primary key)"));
    const unsigned long before = c.serverThreadId();
    server().restart();
    EXPECT_NO_THROW(c.execute(QStringLiteral("insert into m_restart values (1)")));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from m_restart")), QStringLiteral("1"));
    EXPECT_NE(c.serverThreadId(), before);
}

// Opening a connection waits as a statement does: the wait hooks hear of it on every half second (so the program
// shows that it waits), the connect timeout ends it, and a hook may give it up sooner.
TEST_F(MysqlServerAway, OpeningOnAHostThatDoesNotAnswerIsAWaitTheHooksHearOfAndMayGiveUp)
{
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "given up by the hooks" : "until the connect timeout");
        QList<int> waited;
        int ended = 0;
        mysql::Connection c(QStringLiteral("c"));
        mysql::waitHooks() = {[&](const mysql::Connection& waiting, int ms) {
                                  EXPECT_EQ(&waiting, &c);
                                  EXPECT_TRUE(c.isWaiting());
                                  waited << ms;
                                  return !(giveUp && waited.size() == 2);
                              },
                              [&](const mysql::Connection&) { ++ended; }};
        server().suspend();
        QElapsedTimer clock;
        clock.start();
        try {
            c.open(shortOptions());
            ADD_FAILURE() << "connected";
        } catch (const mysql::Error& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what() << " " << e.code();
        }
        const qint64 elapsed = clock.elapsed();
        server().resume();
        EXPECT_FALSE(c.isOpen());
        EXPECT_FALSE(c.isWaiting());
        EXPECT_EQ(ended, 1);
        if (giveUp) {
            EXPECT_EQ(waited.size(), 2);
            EXPECT_LT(elapsed, 1500);
        } else {
            ASSERT_EQ(waited.size(), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(waited[i], (i + 1) * mysql::kWaitNotice, 50);
            EXPECT_GE(elapsed, 2000);
            EXPECT_LT(elapsed, 2500);
        }
    }
}

// "ยกเลิก" while the host is stopped: the stop cannot reach the server, so the statement is not said to be stopped,
// and it is stopped once the server answers again, by the next statement of any connection to it.
TEST_F(MysqlServerAway, AStatementGivenUpWhileItsHostIsStoppedIsStoppedOnceTheServerAnswersAgain)
{
    mysql::ConnectOptions options = shortOptions();
    options.readTimeoutSeconds = 30;
    options.stopGivenUp = true;
    mysql::Connection report(QStringLiteral("report"));
    report.open(options);
    const unsigned long thread = report.serverThreadId();
    QElapsedTimer sinceGivenUp;
    mysql::waitHooks() = {[&](const mysql::Connection&, int ms) {
                              if (ms < 1000) {
                                  server().suspend(); // the host stops while the statement runs
                                  return true;
                              }
                              sinceGivenUp.start();
                              return false;
                          },
                          {}};
    const QString sleep = QStringLiteral("select sleep(20)");
    try {
        report.query(sleep);
        ADD_FAILURE() << "not given up";
    } catch (const mysql::Error& e) {
        EXPECT_EQ(e.code(), mysql::kGivenUpNotStopped) << e.what();
        EXPECT_EQ(e.statement(), sleep);
    }
    EXPECT_LT(sinceGivenUp.elapsed(), options.connectTimeoutSeconds * 1000 + 500);
    mysql::waitHooks() = {};
    server().resume();
    EXPECT_TRUE(db().runs(thread, sleep)); // the server goes on with it

    mysql::Connection other(QStringLiteral("other"));
    other.open(optionsFor(db()));
    QStringList sent;
    other.setMonitor([&sent](const QString&, const QString& sql) { sent << sql; });
    EXPECT_EQ(other.query(QStringLiteral("select 1")).text(0, 0), QStringLiteral("1"));
    EXPECT_FALSE(db().runs(thread, sleep, 5000));
    EXPECT_TRUE(sent.contains(QStringLiteral("KILL QUERY %1").arg(thread))) << sent.join('\n').toStdString();
    // sent once: the next statement has nothing more to stop
    sent.clear();
    other.query(QStringLiteral("select 2"));
    EXPECT_EQ(sent, QStringList{QStringLiteral("select 2")});
}
