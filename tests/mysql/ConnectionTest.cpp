// The connection over Connector/C against the sandbox server: metadata, affected rows, scripts, errors.
#include "mysql/Connection.h"
#include "mysql/Escape.h"
#include "support/ConnectOptionsFor.h"
#include "support/ExpectThrow.h"
#include "support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <errmsg.h>
#include <mysqld_error.h>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <poll.h>

using testsupport::DatabaseTest;
using testsupport::optionsFor;

namespace {

// Returns once the server has ended its thread `thread` (bounded: a test that waits longer fails by itself).
void awaitGone(mysql::Connection& asker, unsigned long thread)
{
    const QString sql = QStringLiteral("select count(*) from information_schema.processlist where id = %1").arg(thread);
    const QDeadlineTimer deadline(10000);
    while (asker.query(sql).text(0, 0) != QStringLiteral("0") && !deadline.hasExpired()) {
    }
}

} // namespace

class MysqlConnection : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().exec(QStringLiteral(
            "create table m_kinds (id int not null primary key, u int unsigned, small smallint, big bigint,"
            " price decimal(10,2), ratio double, name varchar(20) character set tis620, code char(3),"
            " note text, pic blob, d date, t time, dt datetime)"));
    }

    void SetUp() override { connection.open(optionsFor(db())); }

    // Ends the connection whose server thread is `thread` on the server's side and returns once the server has
    // closed it.
    static void endOnServer(unsigned long thread)
    {
        mysql::Connection killer;
        killer.open(optionsFor(db()));
        killer.execute(QStringLiteral("KILL %1").arg(thread));
        awaitGone(killer, thread);
    }

    mysql::Connection connection{QStringLiteral("test")};
};

TEST_F(MysqlConnection, ResultCarriesFullColumnMetadata)
{
    const mysql::Result r = connection.query(QStringLiteral("select k.id, k.u, k.price, k.name as nm, k.pic, k.note,"
                                                            " k.d, k.t, k.dt, 1 + 1 as two from m_kinds k"));
    ASSERT_EQ(r.columnCount(), 10);
    const mysql::Column& id = r.columns()[0];
    EXPECT_TRUE(id.primaryKey);
    EXPECT_FALSE(id.nullable);
    EXPECT_EQ(id.type, mysql::ColumnType::Long);
    EXPECT_EQ(id.originalTable, QStringLiteral("m_kinds"));
    EXPECT_EQ(id.table, QStringLiteral("k"));
    EXPECT_TRUE(r.columns()[1].isUnsigned);
    EXPECT_EQ(r.columns()[2].type, mysql::ColumnType::Decimal);
    EXPECT_EQ(r.columns()[2].decimals, 2u);
    const mysql::Column& nm = r.columns()[3];
    EXPECT_EQ(nm.name, QStringLiteral("nm"));
    EXPECT_EQ(nm.originalName, QStringLiteral("name"));
    EXPECT_EQ(nm.charLength(), 20);
    EXPECT_TRUE(nm.nullable);
    EXPECT_TRUE(r.columns()[4].binary);
    EXPECT_FALSE(r.columns()[5].binary);
    EXPECT_EQ(r.columns()[6].type, mysql::ColumnType::Date);
    EXPECT_EQ(r.columns()[7].type, mysql::ColumnType::Time);
    EXPECT_EQ(r.columns()[8].type, mysql::ColumnType::DateTime);
    EXPECT_TRUE(r.columns()[9].originalTable.isEmpty());
}

TEST_F(MysqlConnection, RowsKeepNullEmptyTextAndThaiApart)
{
    connection.execute(QStringLiteral("delete from m_kinds"));
    EXPECT_EQ(connection.execute(QStringLiteral(
                  "insert into m_kinds (id, name, code, d) values (1, 'สมชาย', '', '0000-00-00'), (2, null, null, null)")),
              2u);
    const mysql::Result r = connection.query(QStringLiteral("select name, code, d from m_kinds order by id"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(0, 0), QStringLiteral("สมชาย"));
    EXPECT_FALSE(r.isNull(0, 1));
    EXPECT_EQ(r.text(0, 1), QString());
    EXPECT_EQ(r.text(0, 2), QStringLiteral("0000-00-00"));
    EXPECT_TRUE(r.isNull(1, 0));
    EXPECT_TRUE(r.isNull(1, 2));
}

TEST_F(MysqlConnection, UpdateOfUnchangedValuesCountsTheRowsFound)
{
    connection.execute(QStringLiteral("delete from m_kinds"));
    connection.execute(QStringLiteral("insert into m_kinds (id, small) values (1, 5)"));
    EXPECT_EQ(connection.execute(QStringLiteral("update m_kinds set small = 5 where id = 1")), 1u);
    const mysql::Result none = connection.query(QStringLiteral("update m_kinds set small = 5 where id = 99"));
    EXPECT_FALSE(none.hasResultSet());
    EXPECT_EQ(none.affectedRows(), 0u);
}

TEST_F(MysqlConnection, ErrorsCarryServerMessageCodeAndStatement)
{
    try {
        connection.query(QStringLiteral("select nosuch from m_kinds"));
        FAIL() << "no error";
    } catch (const mysql::Error& e) {
        EXPECT_EQ(e.code(), 1054u);
        EXPECT_EQ(e.sqlState(), QStringLiteral("42S22"));
        EXPECT_EQ(std::string(e.what()), "Unknown column 'nosuch' in 'SELECT'");
        EXPECT_EQ(e.statement(), QStringLiteral("select nosuch from m_kinds"));
    }
    // several statements in one text are refused unless asked for
    EXPECT_THROW(connection.execute(QStringLiteral("select 1; select 2")), mysql::Error);
    EXPECT_EQ(connection.query(QStringLiteral("select 3")).text(0, 0), QStringLiteral("3"));
}

TEST_F(MysqlConnection, AnErrorAfterRowsHaveArrivedFailsTheWholeQuery)
{
    // the server sends rows 1 to 59999 before the subquery of row 60000 fails
    const QString sql = QStringLiteral(
        "select seq, if(seq < 60000, seq, (select seq from seq_1_to_2 where seq > 0)) as v from seq_1_to_100000");
    try {
        const mysql::Result partial = connection.query(sql);
        FAIL() << "no error; " << partial.rowCount() << " rows";
    } catch (const mysql::Error& e) {
        EXPECT_EQ(e.code(), 1242u) << e.what();
        EXPECT_EQ(e.statement(), sql);
    }
    EXPECT_EQ(connection.query(QStringLiteral("select 4")).text(0, 0), QStringLiteral("4"));
    // the connection is in step again, and a long result arrives whole
    const mysql::Result all = connection.query(QStringLiteral("select seq from seq_1_to_70000"));
    EXPECT_EQ(all.rowCount(), 70000);
    EXPECT_EQ(all.text(69999, 0), QStringLiteral("70000"));
}

TEST_F(MysqlConnection, WrongPasswordThrowsAndLeavesItClosed)
{
    mysql::ConnectOptions o = optionsFor(db());
    o.password = QStringLiteral("wrong");
    mysql::Connection c;
    try {
        c.open(o);
        FAIL() << "no error";
    } catch (const mysql::Error& e) {
        EXPECT_EQ(e.code(), 1045u);
    }
    EXPECT_FALSE(c.isOpen());
}

// A connection that the server ended while nothing was under way on it (killed, or idle longer than its
// wait_timeout) is opened again before its next statement, with the session it was opened with: the program's
// character set, counting of found rows and session limits. Nothing is ever sent twice.
TEST_F(MysqlConnection, AConnectionTheServerEndedWhileIdleIsOpenedAgainBeforeItsNextStatement)
{
    connection.execute(QStringLiteral("replace into m_kinds (id, code) values (5, 'abc')"));
    struct Case {
        const char* name;
        std::function<void(unsigned long thread)> end;
    } const cases[] = {
        {"killed", [](unsigned long thread) { endOnServer(thread); }},
        {"idle past its wait_timeout",
         [this](unsigned long thread) {
             connection.execute(QStringLiteral("SET SESSION wait_timeout = 1"));
             mysql::Connection watcher;
             watcher.open(optionsFor(db()));
             awaitGone(watcher, thread);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned long before = connection.serverThreadId();
        c.end(before);
        QStringList sent;
        connection.setMonitor([&sent](const QString&, const QString& sql) { sent << sql; });
        const QString session = QStringLiteral("select @@character_set_connection, @@session.wait_timeout,"
                                               " @@session.lock_wait_timeout, @@session.innodb_lock_wait_timeout");
        mysql::Result result;
        EXPECT_NO_THROW(result = connection.query(session));
        QStringList values;
        for (int column = 0; column < 4 && result.rowCount() > 0; ++column)
            values << result.text(0, column);
        EXPECT_EQ(values.join('|'),
                  QStringLiteral("utf8mb4|%1|%2|%2").arg(mysql::defaultTimeouts().idleSeconds).arg(mysql::defaultTimeouts().lockWaitSeconds));
        EXPECT_NE(connection.serverThreadId(), before);
        EXPECT_EQ(connection.execute(QStringLiteral("update m_kinds set code = 'abc' where id = 5")), 1u);
        EXPECT_EQ(sent, (QStringList{session, QStringLiteral("update m_kinds set code = 'abc' where id = 5")}));
        connection.setMonitor({});
    }
}

// Inside a transaction, or while it holds a table lock, the session is part of what the caller does: a connection
// that the server ended then is not opened again behind the caller's back. Its next statement fails as lost (the
// server rolled the transaction back, released the lock) and is not written anywhere; the one after it opens a
// new connection.
TEST_F(MysqlConnection, AConnectionEndedInsideATransactionOrATableLockFailsItsNextStatement)
{
    struct Case {
        const char* name;
        std::function<void()> begin;
    } const cases[] = {
        {"a transaction begun", [this] { connection.begin(); }},
        {"a transaction begun by a statement of its own", [this] { connection.execute(QStringLiteral("start transaction")); }},
        {"a table lock", [this] { connection.execute(QStringLiteral("LOCK TABLES m_kinds WRITE")); }},
    };
    const QString insert = QStringLiteral("insert into m_kinds (id) values (77)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.begin();
        endOnServer(connection.serverThreadId());
        try {
            connection.execute(insert);
            ADD_FAILURE() << "no error";
        } catch (const mysql::Error& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what() << " " << e.code();
        }
        EXPECT_FALSE(connection.isOpen());
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from m_kinds where id = 77")), QStringLiteral("0"));
        EXPECT_EQ(connection.query(QStringLiteral("select 7")).text(0, 0), QStringLiteral("7"));
    }
}

// The timeouts the program runs with; a test that needs others sets them for itself.
TEST(MysqlTimeouts, TheProgramWaitsTenSecondsToConnectThirtyForAnAnswerAndFiveMinutesForAReport)
{
    const mysql::Timeouts t = mysql::defaultTimeouts();
    EXPECT_EQ(t.connectSeconds, 10);
    EXPECT_EQ(t.readSeconds, 30);
    EXPECT_EQ(t.writeSeconds, 30);
    EXPECT_EQ(t.longReadSeconds, 300);
    EXPECT_EQ(t.idleSeconds, 60);
    EXPECT_EQ(t.lockWaitSeconds, 10);
    // the server ends a wait for a table's or a row's lock before the program gives up the statement that waits
    EXPECT_LT(t.lockWaitSeconds, t.readSeconds);
    const mysql::ConnectOptions o;
    EXPECT_EQ(std::tuple(o.connectTimeoutSeconds, o.readTimeoutSeconds, o.writeTimeoutSeconds, o.idleSeconds,
                         o.lockWaitSeconds),
              std::tuple(10, 30, 30, 60, 10));
}

TEST_F(MysqlConnection, TransactionRollsBackUnlessCommitted)
{
    connection.execute(QStringLiteral("delete from m_kinds"));
    {
        mysql::Transaction t(connection);
        connection.execute(QStringLiteral("insert into m_kinds (id) values (10)"));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from m_kinds")), QStringLiteral("0"));
    {
        mysql::Transaction t(connection);
        connection.execute(QStringLiteral("insert into m_kinds (id) values (11)"));
        t.commit();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from m_kinds")), QStringLiteral("1"));
}

TEST_F(MysqlConnection, ScriptRunsStatementsOneByOne)
{
    const QString script = QStringLiteral(
        "-- a comment; not a statement\n"
        "create table m_script (a varchar(20));\n"
        "insert into m_script values ('semi;colon'), ('it''s'), ('back\\\\slash;');\n"
        "/* block; comment */ insert into m_script values ('x');\n"
        "DELIMITER $$\n"
        "create procedure m_proc() begin select 1; select 2; end$$\n"
        "DELIMITER ;\n"
        "drop procedure m_proc");
    EXPECT_EQ(mysql::Connection::splitScript(script).size(), 5);
    EXPECT_EQ(connection.executeScript(script), 5);
    EXPECT_EQ(db().rows(QStringLiteral("select a from m_script order by a")),
              (QStringList{QStringLiteral("back\\slash;"), QStringLiteral("it's"), QStringLiteral("semi;colon"),
                           QStringLiteral("x")}));
    try {
        connection.executeScript(QStringLiteral("insert into m_script values ('y');\nselect nosuch;\ninsert into m_script values ('z')"));
        FAIL() << "no error";
    } catch (const mysql::Error& e) {
        EXPECT_EQ(e.statement(), QStringLiteral("select nosuch"));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from m_script where a in ('y', 'z')")), QStringLiteral("1"));
}

TEST_F(MysqlConnection, EscapedValuesReachTheServerExactly)
{
    connection.execute(QStringLiteral("create temporary table m_esc (v varchar(50))"));
    const QString values[] = {QStringLiteral("a'b"), QStringLiteral("a\"b"), QStringLiteral("a\\b"),
                              QStringLiteral("trailing\\"), QStringLiteral("line\nbreak\r"), QString::fromUtf16(u"nul\0x", 5),
                              QStringLiteral("ไทย'\""), QString()};
    for (const QString& v : values) {
        connection.execute(QStringLiteral("delete from m_esc"));
        connection.execute(QStringLiteral("insert into m_esc values (%1)").arg(mysql::quoted(v)));
        EXPECT_EQ(connection.query(QStringLiteral("select v from m_esc")).text(0, 0), v);
    }
    EXPECT_EQ(mysql::quotedName(u"we`ird"), QStringLiteral("`we``ird`"));
}

// A statement waits for a row that another connection's transaction holds: the server has not answered until
// the holder ends its transaction. `stopGivenUp` and what the wait hooks answer decide how the wait ends.
class MysqlWaits : public MysqlConnection {
protected:
    static void SetUpTestSuite()
    {
        MysqlConnection::SetUpTestSuite();
        db().exec(QStringLiteral("create table m_held (id int primary key, n int) engine=InnoDB;"
                                 "insert into m_held values (1, 0)"));
    }
    void SetUp() override
    {
        MysqlConnection::SetUp();
        holder.open(optionsFor(db()));
        saved = mysql::waitHooks();
    }
    void TearDown() override
    {
        mysql::waitHooks() = saved;
        holder.close();
    }
    void hold()
    {
        holder.begin();
        holder.query(QStringLiteral("select n from m_held where id = 1 for update"));
    }
    mysql::Connection holder{QStringLiteral("holder")};
    mysql::WaitHooks saved;
    const QString update = QStringLiteral("update m_held set n = n + 1 where id = 1");
};

TEST_F(MysqlWaits, AStatementWithoutAnswerIsGivenUpAtTheReadTimeoutAndStoppedOnTheServerWhenAsked)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped on the server" : "left to the server");
        hold();
        mysql::ConnectOptions options = optionsFor(db());
        options.readTimeoutSeconds = 1;
        options.stopGivenUp = stop;
        mysql::Connection waiting(QStringLiteral("waiting"));
        waiting.open(options);
        const unsigned long thread = waiting.serverThreadId();
        QStringList sent;
        waiting.setMonitor([&sent](const QString& name, const QString& sql) { sent << name + QStringLiteral(": ") + sql; });
        QElapsedTimer clock;
        clock.start();
        try {
            waiting.execute(update);
            ADD_FAILURE() << "no error";
        } catch (const mysql::Error& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what();
            EXPECT_EQ(e.statement(), update);
        }
        EXPECT_GE(clock.elapsed(), 1000);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_FALSE(waiting.isOpen());
        EXPECT_EQ(sent.size(), stop ? 2 : 1) << sent.join('\n').toStdString();
        EXPECT_EQ(db().runs(thread, update, stop ? 5000 : 0), !stop);
        holder.rollback();
        EXPECT_EQ(waiting.query(QStringLiteral("select 5")).text(0, 0), QStringLiteral("5")); // opened again
    }
}

TEST_F(MysqlWaits, TheWaitHooksHearOfAWaitLongerThanHalfASecondAndMayGiveItUp)
{
    mysql::Connection waiting(QStringLiteral("waiting"));
    mysql::ConnectOptions options = optionsFor(db());
    options.stopGivenUp = true;
    waiting.open(options);
    hold();
    QList<int> waited;
    int ended = 0;
    bool keepWaiting = true;
    mysql::waitHooks() = {[&](const mysql::Connection& c, int ms) {
                              EXPECT_EQ(&c, &waiting);
                              waited << ms;
                              if (waited.size() == 2 && keepWaiting) // the holder lets go after a second
                                  holder.rollback();
                              return keepWaiting;
                          },
                          [&](const mysql::Connection&) { ++ended; }};

    // an answer that comes at once tells nobody
    EXPECT_EQ(waiting.query(QStringLiteral("select 1")).text(0, 0), QStringLiteral("1"));
    EXPECT_TRUE(waited.isEmpty());
    EXPECT_EQ(ended, 0);

    EXPECT_EQ(waiting.execute(update), 1u);
    ASSERT_GE(waited.size(), 2);
    EXPECT_GE(waited[0], mysql::kWaitNotice);
    EXPECT_GE(waited[1], 2 * mysql::kWaitNotice);
    EXPECT_EQ(ended, 1);

    // given up by the hooks (the window of the statement was closed): the statement ends on the server too, and
    // says it was stopped, not that the connection was lost
    hold();
    waited.clear();
    ended = 0;
    keepWaiting = false;
    const unsigned long thread = waiting.serverThreadId();
    try {
        waiting.execute(update);
        ADD_FAILURE() << "no error";
    } catch (const mysql::Error& e) {
        EXPECT_EQ(e.code(), unsigned(ER_QUERY_INTERRUPTED)) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Query execution was interrupted (given up after ")) << e.what();
        EXPECT_FALSE(e.isConnectionLost());
        EXPECT_EQ(e.statement(), update);
    }
    EXPECT_EQ(waited.size(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(db().runs(thread, update, 5000));
    holder.rollback();
}

// A hook that lets the windows work watches the socket itself for nearly its whole turn: the next turn follows at
// once, so that no half second passes in which nothing is drawn.
TEST_F(MysqlWaits, AHookThatTakesItsTurnIsToldAgainOnTheNextHalfSecond)
{
    mysql::Connection waiting(QStringLiteral("waiting"));
    waiting.open(optionsFor(db()));
    hold();
    QList<int> waited;
    mysql::waitHooks() = {[&](const mysql::Connection& c, int ms) {
                              waited << ms;
                              if (waited.size() == 4)
                                  holder.rollback();
                              pollfd answer{c.socketDescriptor(), POLLIN, 0};
                              ::poll(&answer, 1, mysql::kWaitNotice - 50);
                              return true;
                          },
                          {}};
    EXPECT_EQ(waiting.execute(update), 1u);
    ASSERT_GE(waited.size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(waited[i] - waited[i - 1], mysql::kWaitNotice * 3 / 2) << waited[i - 1] << " then " << waited[i];
}

// Something the hooks let run (a timer, a click) asks for a statement on the connection that waits: it is refused
// cleanly, and the statement that waits gets its own answer.
TEST_F(MysqlWaits, AStatementAskedForWhileAnotherWaitsIsRefusedAndTheWaitGoesOn)
{
    mysql::Connection waiting(QStringLiteral("waiting"));
    const mysql::ConnectOptions options = optionsFor(db());
    waiting.open(options);
    const int before = waiting.query(QStringLiteral("select n from m_held")).text(0, 0).toInt();
    hold();
    int ended = 0;
    QStringList refused;
    mysql::waitHooks() = {[&](const mysql::Connection&, int) {
                              EXPECT_TRUE(waiting.isWaiting());
                              const std::function<void()> asks[] = {
                                  [&] { waiting.query(QStringLiteral("select 1")); },
                                  [&] { waiting.execute(QStringLiteral("update m_held set n = 7")); },
                                  [&] { waiting.begin(); },
                                  [&] { waiting.finish(); },
                                  [&] { waiting.open(options); }};
                              for (const auto& ask : asks) {
                                  try {
                                      ask();
                                      ADD_FAILURE() << "not refused";
                                  } catch (const mysql::Error& e) {
                                      EXPECT_EQ(e.code(), unsigned(CR_COMMANDS_OUT_OF_SYNC));
                                      refused << QString::fromUtf8(e.what());
                                  }
                              }
                              holder.rollback();
                              return true;
                          },
                          [&](const mysql::Connection&) { ++ended; }};

    EXPECT_EQ(waiting.query(update).affectedRows(), 1u);
    EXPECT_EQ(refused, QStringList(5, QStringLiteral("the connection waiting is busy with another statement")));
    EXPECT_EQ(ended, 1); // told once, of the statement that waited: the refusals ended no wait
    EXPECT_FALSE(waiting.isWaiting());
    EXPECT_EQ(waiting.query(QStringLiteral("select n from m_held")).text(0, 0).toInt(), before + 1);
}
