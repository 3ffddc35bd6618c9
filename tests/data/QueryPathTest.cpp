// The data module's query path against the sandbox server.
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "dataset/Error.h"
#include "support/ExpectThrow.h"
#include "support/TestDatabase.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using testsupport::DatabaseTest;

// Fixture that shares one TWXDM across the whole suite and, for each test, records every statement
// the module sends as "connection: sql" in `sent`. The module's datasets, connections and the
// seeded rows live on between tests, so each test removes what it adds.
class QueryPath : public DatabaseTest {
protected:
    // The module is built only after the sandbox database exists, and it connects once for the
    // suite. The seeded patients carry trailing spaces, a null midname, a blank midname and an
    // apostrophe inside hn, which the PatientName expectations depend on. q_list has a bigint
    // column for the list test.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        module = std::make_unique<TWXDM>();
        module->CheckConnection(values());
        db().exec(QStringLiteral(
            "insert into patient (hn, pname, fname, lname, midname) values"
            " ('0001', 'นาย', 'สมชาย ', 'ใจดี ', null), ('0002', 'Mr.', 'John', 'Smith', 'K. '),"
            " ('O''Neil', 'Ms.', 'Ann', 'O''Neil', '  ');"
            "create table q_list (n int, s varchar(20), big bigint)"));
    }
    // The module is destroyed before the database suite's teardown runs, so its connections go
    // away while the server is still there.
    static void TearDownTestSuite()
    {
        module.reset();
        DatabaseTest::TearDownTestSuite();
    }

    // The port travels as text; CheckConnection parses it, and it throws when the text is not an
    // integer, as the wrong-password test shows with "33o6".
    static TWXDM::ConnectionValues values()
    {
        const auto& s = db().server();
        return {s.host, db().name(), s.user, s.password, QString::number(s.port)};
    }

    // A fixture object is new for each test, so `sent` starts empty each time. The lambda captures
    // `this`, which is why TearDown removes the monitor from the longer-lived static module.
    void SetUp() override
    {
        module->setMonitor([this](const QString& connection, const QString& sql) {
            sent << connection + QStringLiteral(": ") + sql;
        });
    }
    void TearDown() override { module->setMonitor({}); }

    // Static and shared by every test of the suite. fcds, BCDS1 and ImageServerConnection keep
    // their state between tests unless a test closes them.
    static inline std::unique_ptr<TWXDM> module;
    QStringList sent;
};

TEST_F(QueryPath, ExecutedTextsLeaveDataUntouchedAndFetchedOnesFillIt)
{
    // A packet with one field, "keep", so the test can see whether an executed text leaves the
    // caller's packet alone.
    dataset::DataPacket data = dataset::DataPacket::fromXml(
        QStringLiteral("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"keep\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                       "<ROWDATA/></DATAPACKET>"));
    // The insert is executed, not fetched. Double quotes are sent as single quotes and ^^ as a
    // double quote: "a^^b" reaches the server as 'a"b'. The leading spaces are kept as written.
    GetSQLDataSet(QStringLiteral("  insert into q_list (n, s) values (1, \"a^^b\")"), data);
    EXPECT_EQ(data.fields().first().name, QStringLiteral("keep"));
    EXPECT_EQ(sent, QStringList{QStringLiteral("WXDBConnection:   insert into q_list (n, s) values (1, 'a\"b')")});
    EXPECT_EQ(db().scalar(QStringLiteral("select s from q_list where n = 1")), QStringLiteral("a\"b"));

    // REPLACE is fetched: the server runs it and the packet has neither columns nor rows
    GetSQLDataSet(QStringLiteral("replace into q_list (n, s) values (2, \"b\")"), data);
    // Unlike the insert, the fetched REPLACE replaces the packet with a non-null one that has zero
    // fields.
    EXPECT_FALSE(data.isNull());
    EXPECT_EQ(data.fieldCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select s from q_list where n = 2")), QStringLiteral("b"));

    GetSQLDataSet(QStringLiteral("select n, s from q_list where n <= 2 order by n"), data);
    ASSERT_EQ(data.rowCount(), 2);
    // A fetched column keeps the table it came from, which a later save can use to address its
    // rows.
    EXPECT_EQ(data.fields()[0].originTable, QStringLiteral("q_list"));
    EXPECT_EQ(data.value(1, 1), QVariant(QStringLiteral("b")));
    // q_list is shared with the other tests.
    db().exec(QStringLiteral("delete from q_list"));
}

TEST_F(QueryPath, ValueIsNullForNoRowAndForNull)
{
    // No row and a NULL value both give an invalid QVariant, so a caller cannot tell them apart.
    EXPECT_FALSE(GetSQLValue(QStringLiteral("select hn from patient where hn = \"none\"")).isValid());
    EXPECT_FALSE(GetSQLValue(QStringLiteral("select midname from patient where hn = \"0001\"")).isValid());
    // count(*) comes back as a 64-bit integer, so the expectation must use 3LL.
    EXPECT_EQ(GetSQLValue(QStringLiteral("select count(*) from patient")), QVariant(3LL));
    EXPECT_EQ(GetSQLValue(QStringLiteral("select fname from patient where hn = ") + SqlStr(QStringLiteral("0002"))),
              QVariant(QStringLiteral("John")));
}

TEST_F(QueryPath, SqlStrValuesReachTheServerExactly)
{
    // The texts include the path's own conversion markers (^^ and "), backslashes, a trailing
    // backslash, a null QString and an injection-shaped text. Each must come back unchanged after
    // SqlStr, so SqlStr must quote them in a way the conversion does not alter.
    const QString values[] = {QStringLiteral("a\"b"), QStringLiteral("a'b"), QStringLiteral("a\\b"),
                              QStringLiteral("^^"), QStringLiteral("^\""), QStringLiteral("\"^"),
                              QStringLiteral("\"\""), QStringLiteral("trailing\\"), QStringLiteral("ไทย \"x\" ^^y^^"),
                              QString(), QStringLiteral("'; drop table patient; --")};
    for (const QString& v : values)
        EXPECT_EQ(GetSQLValue(QStringLiteral("select ") + SqlStr(v)), QVariant(v));
}

TEST_F(QueryPath, ListsForInClauses)
{
    // In C++ 'back\\\\' is the SQL text 'back\\', which the server stores as back\.
    db().exec(QStringLiteral("insert into q_list values (3, 'O''Brien', 7), (null, 'say \"hi\"', 8),"
                             " (5, 'back\\\\', 9), (6, null, null)"));
    const std::pair<const char*, const char*> cases[] = {
        {"select n from q_list where n <> 6 or n is null order by s", "5,3,-1"},
        {"select s from q_list where n is null or n < 6 order by n", "'say hi','OBrien','back\\\\'"},
        {"select n from q_list where n > 100", "-999"},
        {"select s from q_list where n > 100", "\"\""},
        {"select big from q_list where big = 7", "'7'"}, // a 64-bit column is not numeric here
    };
    for (const auto& [sql, list] : cases)
        EXPECT_EQ(GetSQLList(QString::fromUtf8(sql)), QString::fromUtf8(list)) << sql;
    // the list pasted into a text of the convention finds the rows again
    EXPECT_EQ(GetSQLValue(QStringLiteral("select count(*) from q_list where s in (")
                          + GetSQLList(QStringLiteral("select s from q_list")) + QLatin1Char(')')),
              QVariant(1LL)); // only the value without quotes: the list removes them
    // GetSQLStringList keeps each value raw, with quotes and backslashes intact, and gives a null
    // QString for NULL. Ordered by n, the null-n row comes first.
    EXPECT_EQ(GetSQLStringList(QStringLiteral("select s from q_list order by n")),
              (QStringList{QStringLiteral("say \"hi\""), QStringLiteral("O'Brien"), QStringLiteral("back\\"), QString()}));
    db().exec(QStringLiteral("delete from q_list"));
}

// The expected names show how the name is assembled. Pname and fname are joined with no space,
// inner spaces from the stored values are kept, and the end is trimmed.
TEST_F(QueryPath, PatientName)
{
    EXPECT_EQ(GetPatientName(QStringLiteral("0001")), QStringLiteral("นายสมชาย  ใจดี"));
    EXPECT_EQ(GetPatientName(QStringLiteral("0002")), QStringLiteral("Mr.John K.  Smith"));
    EXPECT_EQ(GetPatientName(QStringLiteral("O'Neil")), QStringLiteral("Ms.Ann  O'Neil"));
    // An unknown hn gives an empty string rather than an error.
    EXPECT_EQ(GetPatientName(QStringLiteral("none")), QString());
    // No result is checked; any exception thrown here fails the test.
    ResyncVN(QStringLiteral("0001"));
}

TEST_F(QueryPath, SaveWritesOnceAndKeepsFailedRowsPending)
{
    // pp_special is emptied first so that only this row exists for vn 670101.
    db().exec(QStringLiteral("delete from pp_special; insert into pp_special (pp_special_id, vn) values (1, '670101')"));
    const QString select = QStringLiteral("select * from pp_special where vn=") + SqlStr(QStringLiteral("670101"));
    dataset::ClientDataSet ds;
    LoadDataSet(ds, select);
    ASSERT_EQ(ds.recordCount(), 1);
    ds.edit();
    ds.fieldByName(u"doctor").setAsString(QStringLiteral("D01"));
    ds.append(); // the edit is posted first
    ds.fieldByName(u"pp_special_id").setAsInteger(2);
    ds.fieldByName(u"vn").setAsString(QStringLiteral("670101"));
    ds.append();
    ds.fieldByName(u"pp_special_id").setAsInteger(1); // taken
    ds.fieldByName(u"vn").setAsString(QStringLiteral("670101"));
    sent.clear();
    // The save goes through in spite of one refused row. The edit and the new row 2 are stored, as
    // the rows check shows, and only the duplicate id 1 fails. That failed row stays pending,
    // which makes changeCount 1.
    const dataset::ApplyResult first = SaveDataSet(ds, select);
    EXPECT_EQ(first.errorCount, 1);
    EXPECT_EQ(first.errorText(), QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"));
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(db().rows(QStringLiteral("select pp_special_id, doctor from pp_special order by 1")),
              (QStringList{QStringLiteral("1|D01"), QStringLiteral("2|NULL")}));

    // the user mends the failed row; the second save sends it alone
    ds.last();
    // The pending insert is corrected in the dataset, so the next save has exactly one change to
    // send.
    ds.edit();
    ds.fieldByName(u"pp_special_id").setAsInteger(3);
    ds.post();
    sent.clear();
    EXPECT_EQ(SaveDataSet(ds, select).errorCount, 0);
    // Only the mended row is inserted, wrapped in its own transaction. The rows stored by the
    // first save are not sent again.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("WXDBConnection: START TRANSACTION"),
                                 QStringLiteral("WXDBConnection: INSERT INTO `pp_special` (`pp_special_id`,`vn`) VALUES (3,'670101')"),
                                 QStringLiteral("WXDBConnection: COMMIT")}));
    EXPECT_EQ(ds.changeCount(), 0);
    sent.clear();
    // With no pending changes, not even START TRANSACTION is sent.
    EXPECT_EQ(SaveDataSet(ds, select).errorCount, 0);
    EXPECT_TRUE(sent.isEmpty());

    // ApplySQLDelta counts the failed rows
    ds.first();
    // Removing the row on the server first leaves the delta's delete with nothing to delete.
    // ApplySQLDelta reports that as one failed row.
    ds.deleteRecord();
    db().exec(QStringLiteral("delete from pp_special where pp_special_id = 1"));
    EXPECT_EQ(ApplySQLDelta(ds.delta(), select), 1);
}

// A character that a Thai text column cannot hold is told in Thai with its column, not as the server's text,
// whatever follows it: the server writes the bytes it quotes as \xHH, but plain Latin characters as they are.
TEST_F(QueryPath, ACharacterTheColumnCannotHoldIsNamedWithItsColumn)
{
    // The emoji appears at the start, in the middle and at the end, and also before a quote, a
    // backslash and text shaped like the server's \xHH quoting, and before a trailing backslash.
    // Whatever follows it, the message must quote only the emoji.
    const QString values[] = {QStringLiteral("ก😀ข"), QStringLiteral("ab😀c"), QStringLiteral("ok 😀 ok"),
                              QStringLiteral("😀 ok"), QStringLiteral("😀'\\x4"), QStringLiteral("a😀\\")};
    db().exec(QStringLiteral("delete from pp_special"));
    const QString select = QStringLiteral("select * from pp_special where vn=") + SqlStr(QStringLiteral("670102"));
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        dataset::ClientDataSet ds;
        // A fresh dataset for each value, so each attempt has exactly one pending insert.
        LoadDataSet(ds, select);
        ds.append();
        ds.fieldByName(u"pp_special_id").setAsInteger(5);
        ds.fieldByName(u"vn").setAsString(QStringLiteral("670102"));
        ds.fieldByName(u"doctor").setAsString(value);
        ds.post();
        {
            // Scoped to the block, so the transaction object is gone before the row and count
            // checks. The table name passed to apply is what prefixes the failure text.
            SaveTransaction save;
            EXPECT_FALSE(save.apply(ds, select, true, QStringLiteral("pp_special")));
            EXPECT_EQ(save.failureText(),
                      QStringLiteral("pp_special: ช่อง doctor มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"😀\" (เช่น อีโมจิ) "
                                     "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง"));
        }
        // The rejected row stays pending, and nothing reaches the table.
        EXPECT_EQ(ds.changeCount(), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pp_special")), QStringLiteral("0"));
    }
}

// The errors a nurse meets get a Thai sentence first and keep the server's words after it; others keep the
// server's words alone.
TEST_F(QueryPath, ServerErrorsAreToldInThaiBeforeTheServersWords)
{
    struct Case {
        const char* name;
        unsigned code;
        QString message;
        QString told;
    };
    // Codes 2006, 2013 and 2003 all share one Thai sentence. The program's own kGivenUpNotStopped
    // gets the report sentence. Code 1054 has no sentence, so only the server's words remain.
    const Case cases[] = {
        {"duplicate key", 1062, QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"),
         QStringLiteral("ข้อมูลนี้ซ้ำกับข้อมูลที่มีอยู่แล้วในฐานข้อมูล (อาจบันทึกจากเครื่องอื่น) จึงบันทึกไม่ได้"
                        " (Duplicate entry '1' for key 'PRIMARY')")},
        {"missing table", 1146, QStringLiteral("Table 'hos.pp_special' doesn't exist"),
         QStringLiteral("ฐานข้อมูลนี้ไม่มีตาราง pp_special ที่โปรแกรมต้องใช้ กรุณาแจ้งผู้ดูแลระบบ"
                        " (Table 'hos.pp_special' doesn't exist)")},
        {"server gone", 2006, QStringLiteral("Server has gone away"),
         QStringLiteral("การเชื่อมต่อกับฐานข้อมูลขาดหาย งานนี้ไม่สำเร็จ กรุณาตรวจสอบเครือข่ายแล้วลองอีกครั้ง"
                        " (Server has gone away)")},
        {"lost during a statement", 2013, QStringLiteral("Lost connection to server during query"),
         QStringLiteral("การเชื่อมต่อกับฐานข้อมูลขาดหาย งานนี้ไม่สำเร็จ กรุณาตรวจสอบเครือข่ายแล้วลองอีกครั้ง"
                        " (Lost connection to server during query)")},
        {"no server to open a new connection to", 2003, QStringLiteral("Can't connect to server on '10.0.0.9' (110)"),
         QStringLiteral("การเชื่อมต่อกับฐานข้อมูลขาดหาย งานนี้ไม่สำเร็จ กรุณาตรวจสอบเครือข่ายแล้วลองอีกครั้ง"
                        " (Can't connect to server on '10.0.0.9' (110))")},
        {"a report's statement given up while the server was away", mysql::kGivenUpNotStopped,
         QStringLiteral("Query execution was given up (given up after 1000 ms), but the server could not be reached"),
         QStringLiteral("หยุดรอรายงานแล้ว แต่ติดต่อเซิร์ฟเวอร์ฐานข้อมูลไม่ได้ จึงยังสั่งให้หยุดคำสั่งของรายงานนี้ไม่ได้ "
                        "โปรแกรมจะสั่งหยุดให้เมื่อเซิร์ฟเวอร์ตอบอีกครั้ง")},
        {"connection busy with a report's statement", 2014,
         QStringLiteral("the connection report is busy with another statement"),
         QStringLiteral("ฐานข้อมูลยังทำคำสั่งของรายงานที่กำลังรออยู่ไม่เสร็จ กรุณารอให้เสร็จหรือกด \"ยกเลิก\" แล้วลองอีกครั้ง"
                        " (the connection report is busy with another statement)")},
        {"deadlock", 1213, QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
         QStringLiteral("ฐานข้อมูลยกเลิกงานนี้ทั้งหมด เพราะเครื่องอื่นใช้ข้อมูลเดียวกันอยู่พร้อมกัน กรุณาลองอีกครั้ง"
                        " (Deadlock found when trying to get lock; try restarting transaction)")},
        {"a wait for another computer's lock", 1205, QStringLiteral("Lock wait timeout exceeded; try restarting transaction"),
         QStringLiteral("เครื่องอื่นกำลังใช้ข้อมูลเดียวกันนี้อยู่และยังไม่เสร็จ (เครื่องนั้นอาจค้าง หลับ หรือหลุดจากเครือข่าย)"
                        " งานนี้จึงยังไม่สำเร็จ กรุณารอสักครู่แล้วลองอีกครั้ง"
                        " (Lock wait timeout exceeded; try restarting transaction)")},
        {"any other", 1054, QStringLiteral("Unknown column 'x' in 'field list'"),
         QStringLiteral("Unknown column 'x' in 'field list'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ServerErrorText takes a code and a message directly. The text it gives here must match
        // the refused rows' text below.
        EXPECT_EQ(ServerErrorText(c.code, c.message), c.told);
        dataset::ApplyResult refused;
        refused.errors.append({1, dataset::UpdateStatus::Inserted, c.message, c.code});
        refused.errors.append({2, dataset::UpdateStatus::Inserted, c.message, c.code});
        // Each refused row gives one line. With two rows carrying the same error, the same text
        // appears twice, joined by a newline.
        EXPECT_EQ(RefusedRowsMessages(refused), c.told + QLatin1Char('\n') + c.told);
    }

    // as a handler that the server's error ended shows it
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope(prompts);
    prompts::Guarded([] { GetSQLValue(QStringLiteral("select * from no_such_table")); });
    // The id of the module's own connection, to be killed through db()'s separate connection.
    const QString id = GetSQLValue(QStringLiteral("select connection_id()")).toString();
    module->WXDBConnection.begin(); // a connection lost inside a transaction is not opened again by itself
    db().exec(QStringLiteral("kill ") + id);
    prompts::Guarded([] { GetSQLValue(QStringLiteral("select 1")); });
    // An error that is not a server error is shown with its own text, unchanged.
    prompts::Guarded([] { throw dataset::Error(QStringLiteral("the dataset is closed")); });
    ASSERT_EQ(prompts.errors().size(), 3);
    // The server names the table with its schema, and that schema is the sandbox database's name.
    EXPECT_EQ(prompts.errors()[0], QStringLiteral("ฐานข้อมูลนี้ไม่มีตาราง no_such_table ที่โปรแกรมต้องใช้ "
                                                  "กรุณาแจ้งผู้ดูแลระบบ (Table '%1.no_such_table' doesn't exist)")
                                       .arg(db().name()));
    EXPECT_TRUE(prompts.errors()[1].startsWith(
        QStringLiteral("การเชื่อมต่อกับฐานข้อมูลขาดหาย งานนี้ไม่สำเร็จ กรุณาตรวจสอบเครือข่ายแล้วลองอีกครั้ง (")))
        << prompts.errors()[1].toStdString();
    EXPECT_EQ(prompts.errors()[2], QStringLiteral("the dataset is closed"));
    EXPECT_EQ(GetSQLValue(QStringLiteral("select 1")).toInt(), 1); // the next use opens the connection again
}

// A save the server ends with a deadlock (it has rolled all of it back) is begun again by itself; after its last
// try the user is told in Thai that nothing was stored and that the rows are kept.
TEST_F(QueryPath, ASaveEndedByADeadlockIsBegunAgainAndToldInThaiAfterItsLastTry)
{
    // A SIGNAL statement raises error 1213 on demand, so the retry can be tested without real lock
    // contention.
    const QString deadlock = QStringLiteral("signal sqlstate '40001' set mysql_errno = 1213, message_text ="
                                            " 'Deadlock found when trying to get lock; try restarting transaction'");
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope(prompts);
    int tries = 0;
    // run calls the lambda again after each deadlock. The first kDeadlockTries-1 calls deadlock
    // and the last one commits, so run returns true with tries equal to kDeadlockTries.
    EXPECT_TRUE(SaveTransaction::run([&](SaveTransaction& save) {
        if (++tries < SaveTransaction::kDeadlockTries)
            save.count(deadlock);
        return save.commit();
    }));
    EXPECT_EQ(tries, SaveTransaction::kDeadlockTries);

    tries = 0;
    // Every call deadlocks. After kDeadlockTries calls, run throws SaveInterrupted, with the Thai
    // sentence and the server's words on the next line.
    EXPECT_THROW_MSG(SaveTransaction::run([&](SaveTransaction& save) {
                         ++tries;
                         save.count(deadlock);
                         return save.commit();
                     }),
                     SaveInterrupted,
                     QStringLiteral("ฐานข้อมูลยกเลิกการบันทึกครั้งนี้ เพราะเครื่องอื่นกำลังบันทึกข้อมูลเดียวกันอยู่พร้อมกัน "
                                    "ข้อมูลของการบันทึกครั้งนี้ยังไม่ถูกเก็บเลย ข้อมูลที่กรอกไว้ยังอยู่ครบ กรุณากด \"บันทึก\" อีกครั้ง\n"
                                    "Deadlock found when trying to get lock; try restarting transaction")
                         .toStdString());
    EXPECT_EQ(tries, SaveTransaction::kDeadlockTries);
    // The error is left to the caller: nothing is shown through the prompts, and no transaction is
    // left open.
    EXPECT_EQ(prompts.shown(), QStringList());
    EXPECT_FALSE(module->WXDBConnection.inTransaction());
}

TEST_F(QueryPath, RoutinesLeaveTheScratchDatasetAlone)
{
    // fcds is left open on its last row. Each helper below must leave it active, with the same
    // rows and on the same row.
    LoadDataSet(module->fcds, QStringLiteral("select hn from patient order by hn"));
    module->fcds.last();
    GetSQLValue(QStringLiteral("select 1"));
    GetSQLList(QStringLiteral("select hn from patient"));
    GetPatientName(QStringLiteral("0001"));
    EXPECT_TRUE(module->fcds.active());
    EXPECT_EQ(module->fcds.recordCount(), 3);
    EXPECT_EQ(module->fcds.recNo(), 3);
    // Closed because the module, and this dataset with it, outlives the test.
    module->fcds.close();
}

TEST_F(QueryPath, ReportProviderExecutesExecTextsAndDropsTheirErrors)
{
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope(prompts);
    // An EXEC text is run at once. The trailing CR LF does not stop it.
    module->ReportProviderDataRequest(QStringLiteral("EXEC create temporary table q_tmp (a varchar(5))\r\n"));
    // a ^^ reaches the server as a single quote
    module->ReportProviderDataRequest(QStringLiteral("EXEC insert into q_tmp values (^^x^^)"));
    EXPECT_EQ(GetSQLValue(QStringLiteral("select a from q_tmp")), QVariant(QStringLiteral("x")));
    // The missing table's error is neither thrown nor shown. It is kept in lastDroppedError.
    module->ReportProviderDataRequest(QStringLiteral("EXEC insert into nosuch values (1)"));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(module->lastDroppedError(), QStringLiteral("Table '%1.nosuch' doesn't exist").arg(db().name()));
    // A null request is accepted without an error or a prompt.
    module->ReportProviderDataRequest(QVariant());
    module->ReportProviderDataRequest(QStringLiteral("exec select 1")); // not EXEC as written: kept for a fetch

    // any other text is the statement a dataset on the provider opens next
    module->ReportProviderDataRequest(QStringLiteral("select a from q_tmp where a = \"x\""));
    dataset::ClientDataSet report;
    report.setProvider(&module->ReportProvider);
    // Opening the dataset fetches the select handed over by the last non-EXEC request.
    report.open();
    EXPECT_EQ(report.recordCount(), 1);
    // An EXEC sent through the dataset returns an empty QVariant and drops the temporary table.
    EXPECT_EQ(report.dataRequest(QStringLiteral("EXEC drop temporary table q_tmp")), QVariant());
    EXPECT_THROW(GetSQLValue(QStringLiteral("select a from q_tmp")), mysql::Error);

    // HandleProviderDataRequest stores the text on the provider, with double quotes converted to
    // single ones.
    HandleProviderDataRequest(&module->DataSetProvider1, QStringLiteral("select \"x\""));
    EXPECT_EQ(module->DataSetProvider1.sql(), QStringLiteral("select 'x'"));
    HandleProviderDataRequest(nullptr, QStringLiteral("select 1"));
    struct Other : dataset::Provider {
        dataset::DataPacket fetch(const QString&) override { return {}; }
    } other;
    HandleProviderDataRequest(&other, QStringLiteral("select 1"));
    // Together, the null provider and the provider the module does not own leave exactly one
    // "Unknown dataset" message.
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Unknown dataset")});
}

TEST_F(QueryPath, ImageServerConvertsOnlyDoubleQuotesAndAlwaysFetches)
{
    // The image server connection is opened with the main connection's options, so it reaches the
    // same sandbox database.
    mysql::ConnectOptions o = module->WXDBConnection.options();
    module->ImageServerConnection.open(o);
    dataset::DataPacket data;
    GetImageServerDataSet(QStringLiteral("select \"a\" as x, \"^^\" as y"), data);
    EXPECT_EQ(data.value(0, 0), QVariant(QStringLiteral("a")));
    // This path converts only double quotes, so ^^ reaches the server and comes back as it is.
    EXPECT_EQ(data.value(0, 1), QVariant(QStringLiteral("^^")));
    GetImageServerDataSet(QStringLiteral("insert into q_list (n) values (77)"), data);
    EXPECT_EQ(data.fieldCount(), 0);
    // The insert is still fetched, not executed, and the monitor records it under the image server
    // connection's name.
    EXPECT_EQ(sent.last(), QStringLiteral("ImageServerConnection: insert into q_list (n) values (77)"));

    dataset::ClientDataSet ds;
    const QString select = QStringLiteral("select * from q_list where n=77");
    GetImageServerDataSet(select, data);
    ds.setData(data);
    ds.edit();
    ds.fieldByName(u"s").setAsString(QStringLiteral("img"));
    ds.post();
    // ApplyImageServerDelta returns the number of failed rows, here 0, and it writes the edit
    // through that connection.
    EXPECT_EQ(ApplyImageServerDelta(ds.delta(), select), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select s from q_list where n = 77")), QStringLiteral("img"));
    module->ImageServerConnection.close();
    db().exec(QStringLiteral("delete from q_list"));
}

// A connection lost inside a transaction (the server rolled it back) is not opened again behind the caller's back:
// the statement fails to its caller, and the query lock is free again.
TEST_F(QueryPath, LostConnectionReachesTheCallerAndFreesTheLock)
{
    // A second connection with the same options, because the module's own connection cannot kill
    // itself and keep going.
    mysql::Connection killer;
    killer.open(module->WXDBConnection.options());
    // Inside a transaction a lost connection is not reopened on its own, so the kill must reach
    // the caller as an error.
    module->WXDBConnection.begin();
    killer.execute(QStringLiteral("KILL %1").arg(module->WXDBConnection.serverThreadId()));
    try {
        GetSQLValue(QStringLiteral("select 1"));
        FAIL() << "no error";
    } catch (const mysql::Error& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
    }
    bool free = false;
    // The lock is tried from another thread, which sees it the way any other caller would. If it
    // can take it, it releases it straight away so the next call is not blocked.
    std::unique_ptr<QThread> other(QThread::create([&] {
        free = QueryLock.tryLock();
        if (free)
            QueryLock.unlock();
    }));
    other->start();
    other->wait();
    EXPECT_TRUE(free);
    // the next call connects again
    EXPECT_EQ(GetSQLValue(QStringLiteral("select 2")), QVariant(2));
}

// The limits the data module's connections run with, as the server sees them: the window's statements wait 30 s
// for an answer and 10 s for a table's or a row's lock, and their sessions end after a minute without a
// statement; a report's connection waits five minutes and keeps the server's limits, as the temporary tables of
// a print live there.
TEST_F(QueryPath, TheConnectionsRunWithTheProgramsLimits)
{
    // Gives the client-side connect, read and write timeouts. It says "its own" when the three
    // session limits equal the server's global ones, and otherwise gives the three session values.
    const auto limits = [](mysql::Connection& c) {
        const mysql::Result r = c.query(
            QStringLiteral("select @@session.wait_timeout = @@global.wait_timeout"
                           " and @@session.lock_wait_timeout = @@global.lock_wait_timeout"
                           " and @@session.innodb_lock_wait_timeout = @@global.innodb_lock_wait_timeout,"
                           " @@session.wait_timeout, @@session.lock_wait_timeout, @@session.innodb_lock_wait_timeout"));
        const mysql::ConnectOptions& o = c.options();
        return QStringLiteral("%1 %2 %3, server: %4")
            .arg(o.connectTimeoutSeconds)
            .arg(o.readTimeoutSeconds)
            .arg(o.writeTimeoutSeconds)
            .arg(r.text(0, 0) == QLatin1String("1") ? QStringLiteral("its own")
                                                    : QStringList{r.text(0, 1), r.text(0, 2), r.text(0, 3)}.join(' '));
    };
    EXPECT_EQ(limits(module->WXDBConnection), QStringLiteral("10 30 30, server: 60 10 10"));
    EXPECT_EQ(limits(module->UniConnection_hos), QStringLiteral("10 30 30, server: 60 10 10"));
    // The report connection is checked while a LongStatements is alive, with a 300 s read timeout
    // and the server's own session limits.
    const LongStatements longStatements;
    EXPECT_EQ(limits(module->ReportConnection), QStringLiteral("10 300 30, server: its own"));
}

TEST_F(QueryPath, CheckConnectionWithWrongPasswordShowsItsMessageOnce)
{
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope(prompts);
    // A second module, so the failed checks leave the suite's shared module untouched.
    TWXDM other;
    TWXDM::ConnectionValues v = values();
    v.password = QStringLiteral("wrong");
    // A refused login does not throw. It shows one message and leaves both connections closed.
    other.CheckConnection(v);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].startsWith(QStringLiteral("Connect Error CheckConnection : %1 !!!\nAccess denied for user")
                                                  .arg(db().name())))
        << prompts.shown()[0].toStdString();
    EXPECT_FALSE(other.WXDBConnection.isOpen());
    EXPECT_FALSE(other.UniConnection_hos.isOpen());
    EXPECT_THROW(other.WXDBConnection.query(QStringLiteral("select 1")), mysql::Error);

    // A port that is not an integer throws instead of prompting.
    v.port = QStringLiteral("33o6");
    EXPECT_THROW_MSG(other.CheckConnection(v), std::runtime_error, "'33o6' is not a valid integer value");
    // The failed checks on the other module leave the shared module connected, and WXDM() still
    // returns the shared module.
    EXPECT_TRUE(module->UniConnection_hos.isOpen());
    EXPECT_EQ(&WXDM(), module.get());
}

TEST_F(QueryPath, ScriptDatasetsOpenAndSaveThroughTheirProvider)
{
    dataset::ClientDataSet& ds = module->BCDS1;
    ds.setCommandText(QStringLiteral("select hn, fname from patient order by hn"));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    ds.setIndexFieldNames(QStringLiteral("fname"));
    // The filter leaves Ann and John. With the index on fname, Ann, the O'Neil row, is the current
    // record.
    ds.setFilter(QStringLiteral("hn <> '0001'"));
    ds.setFiltered(true);
    EXPECT_EQ(ds.fieldByName(u"fname").asString(), QStringLiteral("Ann"));
    ds.edit();
    ds.fieldByName(u"fname").setAsString(QStringLiteral("Anne"));
    ds.post();
    // applyUpdates returns 0 failures, and the filtered, reordered record is saved to the right
    // row.
    EXPECT_EQ(ds.applyUpdates(), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select fname from patient where hn = 'O''Neil'")), QStringLiteral("Anne"));
    ds.close(); // a script that leaves an order or a filter behind does not hand them to the next
    EXPECT_TRUE(ds.indexFieldNames().isEmpty());
    EXPECT_FALSE(ds.filtered());
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    ds.close();
    // The seeded name is restored, since the other tests expect "Ann".
    db().exec(QStringLiteral("update patient set fname = 'Ann' where hn = 'O''Neil'"));
}
