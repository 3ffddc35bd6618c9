// Named counters, shared variables, access rights and the audit log against the sandbox server.
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "base/Clock.h"
#include "support/ConnectOptionsFor.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using testsupport::DataModuleTest;
using testsupport::TestDatabase;
using testsupport::optionsFor;

class Counters : public DataModuleTest {
protected:
    void SetUp() override
    {
        ResetProgramValues();
        module().setMonitor([this](const QString&, const QString& sql) { sent << sql; });
    }
    void TearDown() override { module().setMonitor({}); }

    QStringList sent;
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(Counters, NewNullAndExistingCountersCountOnFromTheirNumber)
{
    db().exec("delete from serial; insert into serial values ('c_null', null), ('c_five', 5)");
    struct Case {
        const char* name;
        int first;
    };
    for (const Case& c : {Case{"c_new", 1}, Case{"c_null", 1}, Case{"c_five", 6}}) {
        EXPECT_EQ(GetSerialNumber(QString::fromUtf8(c.name)), c.first) << c.name;
        EXPECT_EQ(GetSerialNumber(QString::fromUtf8(c.name)), c.first + 1) << c.name;
    }
    EXPECT_EQ(db().rows("select name, serial_no from serial order by name"),
              (QStringList{"c_five|7", "c_new|2", "c_null|2"}));

    // an existing counter costs one increment and one read inside the lock
    sent.clear();
    GetSerialNumber("c_five");
    EXPECT_EQ(sent, (QStringList{"LOCK TABLES serial WRITE",
                                 "update serial set serial_no=serial_no+1 where name='c_five' and serial_no is not null",
                                 "select serial_no from serial where name='c_five'", "UNLOCK TABLES"}));

    // a name with quotes is a name, not SQL
    EXPECT_EQ(GetSerialNumber("it's \"x\" \\"), 1);
    EXPECT_EQ(db().scalar("select serial_no from serial where name = 'it''s \"x\" \\\\'"), "1");
}

TEST_F(Counters, AFailingStatementInsideTheLockLeavesNoTableLocked)
{
    db().exec("delete from serial; insert into serial values ('full', 2147483647)");
    struct Case {
        const char* what;
        QString name;
        const char* error;
    };
    const Case cases[] = {
        {"the increment overflows", "full", "Out of range value for column 'serial_no' at row 1"},
        {"the new row does not fit", QString(200, u'n'), "Data too long for column 'name' at row 1"},
    };
    for (const Case& c : cases) {
        sent.clear();
        try {
            GetSerialNumber(c.name);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const mysql::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.what;
        }
        EXPECT_EQ(sent.last(), "UNLOCK TABLES") << c.what;
        // a lock left behind would refuse this: "Table 'sys_var' was not locked with LOCK TABLES"
        EXPECT_EQ(GetSQLValue("select count(*) from sys_var").isValid(), true) << c.what;
    }
    EXPECT_EQ(db().rows("select name, serial_no from serial"), QStringList{"full|2147483647"});
}

// Many computers take keys from one counter that does not exist yet: every key is handed out once. The
// HIS's serial table may have no unique key on its name, so the run is made on such a table as well, where
// a counter created outside the lock would come into being twice.
TEST_F(Counters, ParallelConnectionsNeverReceiveTheSameKey)
{
    constexpr int connections = 8;
    constexpr int keysEach = 1000;
    TestDatabase keyless("counters_keyless", false);
    keyless.exec("create table serial (name varchar(150), serial_no int) engine=InnoDB");

    for (const TestDatabase* database : {&db(), &keyless}) {
        std::vector<std::vector<int>> keys(connections);
        std::vector<std::string> failures(connections);
        std::latch start(connections);
        std::vector<std::thread> threads;
        for (int t = 0; t < connections; ++t)
            threads.emplace_back([&, t] {
                try {
                    mysql::Connection connection(QStringLiteral("computer %1").arg(t));
                    connection.open(optionsFor(*database));
                    start.arrive_and_wait();
                    for (int i = 0; i < keysEach; ++i)
                        keys[t].push_back(GetSerialNumber(connection, "parallel_id"));
                } catch (const std::exception& e) {
                    failures[t] = e.what();
                }
            });
        for (auto& thread : threads)
            thread.join();
        for (const std::string& failure : failures)
            EXPECT_EQ(failure, "") << database->name().toStdString();

        std::vector<int> all;
        for (const auto& k : keys)
            all.insert(all.end(), k.begin(), k.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), size_t(connections * keysEach));
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a key was handed out twice";
        EXPECT_EQ(all.front(), 1);
        EXPECT_EQ(all.back(), connections * keysEach);
        EXPECT_EQ(database->rows("select serial_no from serial where name = 'parallel_id'"),
                  QStringList{QString::number(connections * keysEach)});
    }
}

// A computer that stops answering (put to sleep, cable pulled) while it holds the counters' table lock, or the
// row of a counter (another program may draw its numbers in a transaction of its own): the others are refused by
// the server after its lock wait, told in Thai that another computer holds the numbering, leave nothing waiting
// on the server, and take numbers again once the server has given the silent computer up (its session's
// wait_timeout). That computer, woken, does not go on without its lock.
TEST_F(Counters, AComputerFrozenHoldingTheCountersLockHoldsUpNumberingOnlyUntilTheServerGivesItUp)
{
    struct Case {
        const char* what;
        QStringList frozenHolds;
        int (*draw)();
    };
    const Case cases[] = {
        {"the table's lock", {"LOCK TABLES serial WRITE"}, [] { return GetSerialNumber(QStringLiteral("frozen_id")); }},
        {"the counter's row, while this computer raises the counter above a table's largest key first",
         {"start transaction", "select serial_no from serial where name = 'frozen_id' for update"},
         [] { return GetSerialNumberAboveLargest(QStringLiteral("frozen_id"), QStringLiteral("ovst_icf"),
                                                 QStringLiteral("ovst_icf_id")); }},
    };
    mysql::ConnectOptions options = optionsFor(db());
    options.idleSeconds = 3;
    options.lockWaitSeconds = 1;
    options.readTimeoutSeconds = 5;
    mysql::Connection& main = module().WXDBConnection;
    const mysql::ConnectOptions saved = main.options();
    main.open(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from serial; insert into serial values ('frozen_id', 41)");
        mysql::Connection frozen(QStringLiteral("the frozen computer"));
        frozen.open(options);
        for (const QString& statement : c.frozenHolds)
            frozen.execute(statement);
        QElapsedTimer sinceFrozen;
        sinceFrozen.start();

        QStringList refusals;
        int number = 0;
        while (number == 0 && sinceFrozen.elapsed() < 15000) {
            QElapsedTimer attempt;
            attempt.start();
            try {
                number = c.draw();
                EXPECT_LT(attempt.elapsed(), options.lockWaitSeconds * 1000 + 500);
            } catch (const CounterBusy& e) {
                refusals << QString::fromUtf8(e.what());
                EXPECT_LT(attempt.elapsed(), options.lockWaitSeconds * 1000 + 500);
                // the server ended the wait itself: nothing of this computer waits on there to pile up
                EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from information_schema.processlist where"
                                                     " db = database() and id <> connection_id() and info like '%serial%'")),
                          QStringLiteral("0"));
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                break;
            }
        }
        const qint64 held = sinceFrozen.elapsed();
        EXPECT_EQ(number, 42);
        EXPECT_LT(held, (options.idleSeconds + options.lockWaitSeconds + 1) * 1000);
        ASSERT_FALSE(refusals.isEmpty());
        for (const QString& refusal : refusals)
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("เครื่องอื่นกำลังออกเลขลำดับค้างอยู่"))) << refusal.toStdString();

        // woken, the frozen computer finds its connection ended: it draws no number without its lock
        try {
            frozen.execute(QStringLiteral("update serial set serial_no=serial_no+1 where name='frozen_id'"));
            ADD_FAILURE() << "went on without the lock";
        } catch (const mysql::Error& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.what();
        }
        EXPECT_EQ(db().scalar("select serial_no from serial where name = 'frozen_id'"), "42");
    }
    main.open(saved);
}

TEST_F(Counters, SysVarCreatesAMissingRowAndReadsAnExistingOne)
{
    db().exec("delete from sys_var; insert into sys_var (sys_name, sys_value) values ('on', 'Y'), ('nul', null)");
    EXPECT_EQ(GetSysVar("on"), "Y");
    EXPECT_EQ(GetSysVar("nul"), "");
    EXPECT_EQ(GetSysVar("new_key"), "");
    EXPECT_EQ(GetSysVar("new_key"), "");
    EXPECT_EQ(db().rows("select sys_name, sys_value from sys_var where sys_name = 'new_key'"),
              QStringList{"new_key|NULL"});

    SetSysVar("new_key", "ค่า 'ใหม่'");
    SetSysVar("set_new", "7");
    SetSysVar("on", "N");
    EXPECT_EQ(db().rows("select sys_name, sys_value from sys_var order by sys_name"),
              (QStringList{"new_key|ค่า 'ใหม่'", "nul|NULL", "on|N", "set_new|7"}));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(Counters, SysVarShowsItsErrorAndGivesAnEmptyText)
{
    const QString tooLong(200, u'k');
    EXPECT_EQ(GetSysVar(tooLong), "");
    EXPECT_EQ(prompts.errors().size() + prompts.messages().size(), 1);
    EXPECT_EQ(prompts.shown(), QStringList{"Error : Get Variable " + tooLong
                                           + "\nsys_var " + tooLong + ": Data too long for column 'sys_name' at row 1"});
    EXPECT_THROW(SetSysVar(tooLong, "x"), std::runtime_error);
}

TEST_F(Counters, AccessRights)
{
    db().exec("delete from opduser; delete from accessoperation");
    CurrentLoginName = "anyone";
    EXPECT_TRUE(CheckAccess("ADMIN")); // no users: everything is granted
    EXPECT_EQ(db().rows("select rightname, accessname from accessoperation"), QStringList{"ADMIN|Access_ADMIN"});

    db().exec("insert into opduser (loginname, accessright) values ('boss', '[admin]'), ('clerk', '[SQL_UPDATE]'),"
              " ('O''Brien', '[REPORT]')");
    struct Case {
        const char* login;
        const char* right;
        bool granted;
    };
    const Case cases[] = {
        {"boss", "SQL_UPDATE", true},   // [ADMIN] in any letter case grants every right
        {"clerk", "sql_update", true},
        {"clerk", "ADMIN", false},
        {"clerk", "SQL", true},         // the rights text is searched, not split into entries
        {"O'Brien", "REPORT", true},
        {"nobody", "REPORT", false},    // a login without a row is refused
        {"clerk", "", false},
    };
    for (const Case& c : cases) {
        CurrentLoginName = QString::fromUtf8(c.login);
        EXPECT_EQ(CheckAccess(QString::fromUtf8(c.right)), c.granted) << c.login << " " << c.right;
        EXPECT_EQ(LastCheckedRight, QString::fromUtf8(c.right));
    }
    // every right asked for is registered once
    EXPECT_EQ(db().scalar("select count(*) from accessoperation"), "5");
    EXPECT_EQ(db().scalar("select accessname from accessoperation where rightname = 'SQL'"), "Access_SQL");

    CheckAccess("SQL_UPDATE");
    ShowAccessDenied();
    EXPECT_EQ(prompts.shown(), QStringList{"Access denied\nSQL_UPDATE"});
}

TEST_F(Counters, ChangeLogRow)
{
    db().exec("delete from ksklog; delete from serial; insert into serial values ('ksklog_id', 40), ('log_id', 7);"
              "delete from patient; insert into patient (hn, fname) values ('0001', 'สมชาย')");
    base::ClockOverride clock(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)));
    CurrentLoginName = "porntip";
    ComputerHostName = "PCU-SCREEN";
    const QString select = "select hn, fname from patient where hn=\"0001\"";
    WriteChangeLog("SQL", "UPDATE", "", select, "<new/>");
    WriteChangeLog("SQL", "UPDATE", "by hand", " ", "");
    EXPECT_EQ(db().rows("select ksklog_id, tablename, modifytype, detail, logtime, loginname, computer_name,"
                        " new_delta, log_id, old_delta is null from ksklog order by ksklog_id"),
              (QStringList{"41|SQL|UPDATE|" + select + "|2026-12-12 09:30:05|porntip|PCU-SCREEN|<new/>|8|0",
                           "42|SQL|UPDATE|by hand|2026-12-12 09:30:05|porntip|PCU-SCREEN||9|1"}));
    const QString oldDelta = *db().scalar("select old_delta from ksklog where ksklog_id = 41");
    EXPECT_EQ(dataset::DataPacket::fromXml(oldDelta).value(0, 1), QVariant("สมชาย"));
    EXPECT_EQ(oldDelta, GetSQLXMLData(select));
    EXPECT_EQ(GetSQLXMLData("select hn from patient where hn = \"none\""), "");

    // a row the server refuses is reported, not lost in silence
    db().exec("insert into ksklog (ksklog_id) values (43)");
    try {
        WriteChangeLog("SQL", "UPDATE", "x", "", "");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "The change log was not written: Duplicate entry '43' for key 'PRIMARY'");
    }
}
