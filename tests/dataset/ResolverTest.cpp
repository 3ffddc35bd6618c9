// The resolver against the sandbox server: key-only statements first, only failed rows retried by all their
// values, NULL, empty text, zero dates and TIME kept apart, tables without a key, and an apply that loses its
// connection half-way.
#include "dataset/ClientDataSet.h"
#include "dataset/Error.h"
#include "dataset/Resolver.h"
#include "mysql/Connection.h"
#include "support/ExpectThrow.h"
#include "support/TestDatabase.h"

#include "Fixtures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using dataset::Resolver;
using testsupport::DatabaseTest;

// Each test works on four tables made once for the suite and refilled before every test: r_keyed
// with a one-column key and columns of many kinds, r_loose with no key and two identical rows,
// r_lines with a two-column key, and r_unfindable holding only a blob and a float. Every statement
// the resolver's connection sends is kept in sent, while db() arranges and checks the tables apart
// from that log.
class ResolverTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        // The base suite's setup runs before the tables are created through db().
        DatabaseTest::SetUpTestSuite();
        db().exec(QStringLiteral(
            "create table r_keyed (id int not null primary key, vn varchar(13), name varchar(50) character set tis620,"
            " d date, t time, amount decimal(10,2), ratio float, pic blob);"
            "create table r_loose (vn varchar(13), d date, t time, note varchar(20));"
            "create table r_lines (vn varchar(13) not null, icode varchar(7) not null, qty int,"
            " primary key (vn, icode));"
            "create table r_unfindable (pic blob, ratio float)"));
    }

    void SetUp() override
    {
        connection.open(fixtures::optionsFor(db()));
        connection.setMonitor([this](const QString&, const QString& sql) { sent << sql; });
        // Row 2 of r_keyed holds empty text, a zero date, a negative TIME and NULLs, and row 3
        // holds NULL text, a zero amount and an empty blob, so the statements can show each case
        // kept apart; r_loose holds a TIME past 24 hours.
        db().exec(QStringLiteral(
            "delete from r_keyed; delete from r_loose; delete from r_lines; delete from r_unfindable;"
            "insert into r_keyed values (1, '670101', 'สมชาย', '2024-01-01', '08:00:00', 10.50, 0.1, x'00ff'),"
            " (2, '670101', '', '0000-00-00', '-01:30:00', null, null, null),"
            " (3, '670102', null, null, null, 0, 1.5, '');"
            "insert into r_loose values ('670101', '0000-00-00', '25:00:00', ''), ('670101', '0000-00-00', '25:00:00', ''),"
            " ('670101', null, null, null);"
            "insert into r_lines values ('670101', '1000001', 1), ('670101', '1000002', 1), ('670102', '1000001', 1);"
            "insert into r_unfindable values (x'01', 1)"));
        // Cleared last, so a test's log starts with nothing it did not cause itself.
        sent.clear();
    }

    void load(ClientDataSet& ds, const QString& sql)
    {
        // The select runs on the logged connection, so sent is cleared after it to keep the
        // loading query out of writes().
        ds.setData(dataset::DataPacket::fromResult(connection.query(sql)));
        sent.clear();
    }

    // Drops the transaction's START and COMMIT and the SHOW KEYS lookups, keeping the data
    // statements and any ROLLBACK, which a later test checks for.
    QStringList writes() const
    {
        QStringList out;
        for (const QString& s : sent)
            if (!s.startsWith(QLatin1String("START")) && s != QLatin1String("COMMIT")
                && !s.startsWith(QLatin1String("SHOW KEYS")))
                out << s;
        return out;
    }

    mysql::Connection connection{QStringLiteral("resolver")};
    QStringList sent;
};

TEST_F(ResolverTest, WritesChangedColumnsByKeyAndInsertsNonNullColumns)
{
    ClientDataSet ds;
    const QString select = QStringLiteral("select * from r_keyed where vn='670101'");
    load(ds, select);
    ds.first();
    ds.edit();
    ds.fieldByName(u"name").setAsString(QStringLiteral("สมหญิง's"));
    // Clearing the field makes amount NULL, written as `amount`=NULL in the SET.
    ds.fieldByName(u"amount").clear();
    ds.post();
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.fieldByName(u"id").setAsInteger(4);
    ds.fieldByName(u"vn").setAsString(QStringLiteral("670101"));
    // An invalid QDate is inserted as the zero date '0000-00-00', not NULL; columns never given a
    // value stay out of the INSERT, so name is NULL in the table afterwards.
    ds.fieldByName(u"d").setValue(QDate());
    ds.post();

    const dataset::ApplyResult r = Resolver(connection).apply(ds.delta(), select);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(r.applied.size(), 3);
    // The key alone finds each row, compared with the NULL-safe <=>, and the quote in the new name
    // is escaped with a backslash.
    EXPECT_EQ(writes(), (QStringList{
                            QStringLiteral("UPDATE `r_keyed` SET `name`='สมหญิง\\'s',`amount`=NULL WHERE `id` <=> 1"),
                            QStringLiteral("DELETE FROM `r_keyed` WHERE `id` <=> 2"),
                            QStringLiteral("INSERT INTO `r_keyed` (`id`,`vn`,`d`) VALUES (4,'670101','0000-00-00')"),
                        }));
    EXPECT_EQ(db().rows(QStringLiteral("select id, name, amount, d from r_keyed order by id")),
              (QStringList{QStringLiteral("1|สมหญิง's|NULL|2024-01-01"), QStringLiteral("3|NULL|0.00|NULL"),
                           QStringLiteral("4|NULL|NULL|0000-00-00")}));
}

// What a save whose answer was lost may have written: the rows the table holds as the delta would leave them.
TEST_F(ResolverTest, StoredFindsTheRowsTheTableHoldsAlreadyAsTheDeltaWouldLeaveThem)
{
    ClientDataSet ds;
    const QString select = QStringLiteral("select * from r_keyed where vn='670101'");
    load(ds, select);
    ds.first();
    ds.edit();
    ds.fieldByName(u"name").setAsString(QStringLiteral("สมหญิง's"));
    ds.post();
    ds.next();
    ds.deleteRecord();
    for (const int id : {4, 5}) {
        ds.append();
        ds.fieldByName(u"id").setAsInteger(id);
        ds.fieldByName(u"vn").setAsString(QStringLiteral("670101"));
        ds.fieldByName(u"name").setAsString(QStringLiteral("ใหม่"));
        ds.post();
    }
    // nothing of it is there yet
    EXPECT_TRUE(Resolver(connection).stored(ds.delta(), select).applied.isEmpty());
    // stored() only reads: no INSERT, UPDATE or DELETE goes out for it.
    EXPECT_TRUE(writes().filter(QRegularExpression(QStringLiteral("^(INSERT|UPDATE|DELETE)"))).isEmpty());

    // the change of row 1, the deletion of row 2 and row 4 are there; row 5's key holds another row
    db().exec(QStringLiteral("update r_keyed set name = 'สมหญิง''s' where id = 1; delete from r_keyed where id = 2;"
                             "insert into r_keyed (id, vn, name) values (4, '670101', 'ใหม่'), (5, '670101', 'อื่น')"));
    // Three of the four changes are found: the new name of row 1, the missing row 2 and row 4; row
    // 5's key holds a row with another name, so it is not counted.
    const dataset::ApplyResult found = Resolver(connection).stored(ds.delta(), select);
    EXPECT_EQ(found.errorCount, 0);
    EXPECT_EQ(found.applied.size(), 3);
    // Reconcile drops the found changes from the delta, leaving only row 5's insert.
    ds.reconcile(found);
    const dataset::Delta left = ds.delta();
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left.newValue(0, left.fieldIndex(u"id")).toInt(), 5);
}

TEST_F(ResolverTest, OnlyFailedRowsAreRetriedByAllTheirValues)
{
    ClientDataSet ds;
    const QString select = QStringLiteral("select * from r_keyed");
    load(ds, select);
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName(u"vn").setAsString(QStringLiteral("680000"));
        ds.post();
    }
    ds.append();
    ds.fieldByName(u"id").setAsInteger(1); // a key another computer has taken
    ds.post();
    db().exec(QStringLiteral("delete from r_keyed where id = 2")); // another user removed a row meanwhile

    // Trace: the updates of rows 1, 2 and 3 and the insert of id 1 go first; row 2 is gone and id
    // 1 is taken, so those two are sent once more by all their values and fail again, giving six
    // writes and two errors.
    const dataset::ApplyResult r = Resolver(connection).apply(ds.delta(), select);
    EXPECT_EQ(r.errorCount, 2);
    ASSERT_EQ(r.errors.size(), 2);
    // Errors come in the delta's order, the missing row 2 before the duplicate insert; 1062 is the
    // server's duplicate-key code.
    EXPECT_EQ(r.errors[0].message, QStringLiteral("Record not found or changed by another user"));
    EXPECT_EQ(r.errors[1].code, 1062u);
    EXPECT_EQ(r.errors[1].message, QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"));
    EXPECT_EQ(r.applied.size(), 2);
    // rows 1 and 3 were written once; the two failed rows were sent a second time, found by every value
    // (NULL-safe, the float and the blob left out)
    const QStringList w = writes();
    ASSERT_EQ(w.size(), 6);
    // The retry of row 2 compares every loaded value with <=>, the empty name and the NULL amount
    // included, while ratio and pic are left out.
    EXPECT_EQ(w[4], QStringLiteral("UPDATE `r_keyed` SET `vn`='680000' WHERE `id` <=> 2 AND `vn` <=> '670101' AND "
                                   "`name` <=> '' AND `d` <=> '0000-00-00' AND `t` <=> '-01:30:00' AND `amount` <=> NULL"));
    // Only the start of the insert's retry is checked.
    EXPECT_TRUE(w[5].startsWith(QLatin1String("INSERT INTO `r_keyed` (`id`) VALUES (1)")));
    EXPECT_EQ(db().rows(QStringLiteral("select id, vn from r_keyed order by id")),
              (QStringList{QStringLiteral("1|680000"), QStringLiteral("3|680000")}));

    // after reconcile a second save sends only what failed
    ds.reconcile(r);
    // The two successful updates leave the delta; row 2's update and the duplicate insert stay.
    EXPECT_EQ(ds.changeCount(), 2);
    sent.clear();
    const dataset::ApplyResult again = Resolver(connection).apply(ds.delta(), select);
    EXPECT_EQ(again.errorCount, 2);
    // Each of the two remaining changes is sent twice, first by key and then by all its values:
    // four writes.
    EXPECT_EQ(writes().size(), 4);
}

TEST_F(ResolverTest, TableWithoutKeyChangesExactlyOneOfIdenticalRows)
{
    ClientDataSet ds;
    const QString select = QStringLiteral("select * from r_loose");
    load(ds, select);
    // A TIME beyond 24 hours reads back as its text.
    EXPECT_EQ(ds.fieldByName(u"t").asString(), QStringLiteral("25:00:00"));
    ds.edit();
    ds.fieldByName(u"note").setAsString(QStringLiteral("seen"));
    ds.post();
    // The expected rows below show that the last row, the one deleted, is the row holding NULLs.
    ds.last();
    ds.deleteRecord();
    const dataset::ApplyResult r = Resolver(connection).apply(ds.delta(), select);
    EXPECT_EQ(r.errorCount, 0);
    // With no key, every column finds the row, and LIMIT 1 keeps the update to one of the two
    // identical rows.
    EXPECT_EQ(writes().first(),
              QStringLiteral("UPDATE `r_loose` SET `note`='seen' WHERE `vn` <=> '670101' AND `d` <=> '0000-00-00' AND "
                             "`t` <=> '25:00:00' AND `note` <=> '' LIMIT 1"));
    // Both identical rows remain, one of them marked seen, and the row with NULLs is gone.
    EXPECT_EQ(db().rows(QStringLiteral("select vn, d, t, note from r_loose order by note")),
              (QStringList{QStringLiteral("670101|0000-00-00|25:00:00|"), QStringLiteral("670101|0000-00-00|25:00:00|seen")}));
}

TEST_F(ResolverTest, PartOfACompositeKeyFindsOneRowByAllItsValues)
{
    // icode, the second part of the key, is not selected: vn alone would name every line of the visit
    ClientDataSet ds;
    // Both lines of visit 670101 hold qty 1, so they are identical in what is selected and each
    // statement must reach only one of them.
    const QString select = QStringLiteral("select vn, qty from r_lines where vn='670101'");
    load(ds, select);
    ds.first();
    ds.edit();
    ds.fieldByName(u"qty").setAsInteger(5);
    ds.post();
    ds.next();
    ds.deleteRecord();
    const dataset::ApplyResult r = Resolver(connection).apply(ds.delta(), select);
    EXPECT_EQ(r.errorCount, 0);
    // One line now has qty 5 and the other is deleted; visit 670102 is untouched.
    EXPECT_EQ(db().rows(QStringLiteral("select vn, qty from r_lines order by vn, qty")),
              (QStringList{QStringLiteral("670101|5"), QStringLiteral("670102|1")}));
}

TEST_F(ResolverTest, PacketFromXmlFindsTableAndKeyFromTheServer)
{
    ClientDataSet loaded;
    load(loaded, QStringLiteral("select id, name from r_keyed"));
    // a packet written to XML without its origins, as another program would keep it
    QString xml = loaded.xmlData();
    // Removing every PARAM element takes away what the packet knew of its table and key.
    xml.remove(QRegularExpression(QStringLiteral("<PARAM [^>]*/>")));
    ClientDataSet ds;
    ds.setXmlData(xml);
    EXPECT_FALSE(ds.fieldDef(0).primaryKey);
    ds.locate(QStringLiteral("id"), {3});
    ds.edit();
    ds.fieldByName(u"name").setAsString(QStringLiteral("x"));
    ds.post();
    // The table comes from the backquoted name in the select despite the alias, and the key from
    // the server, as the id-only WHERE shows.
    const dataset::ApplyResult r = Resolver(connection).apply(ds.delta(), QStringLiteral("select * from `r_keyed` k"));
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(writes().last(), QStringLiteral("UPDATE `r_keyed` SET `name`='x' WHERE `id` <=> 3"));
    // A statement with no FROM names no table, so apply throws.
    EXPECT_THROW_MSG(Resolver(connection).apply(ds.delta(), QStringLiteral("show tables")), dataset::Error,
                     "cannot find the table to update in: show tables");
}

TEST_F(ResolverTest, LostConnectionWritesNothingAndTheNextSaveWritesEverythingOnce)
{
    ClientDataSet ds;
    const QString select = QStringLiteral("select * from r_keyed");
    load(ds, select);
    for (int id = 10; id < 13; ++id) {
        ds.append();
        ds.fieldByName(u"id").setAsInteger(id);
        ds.post();
    }
    // A second connection with the same options sends the KILL for the resolver's server thread.
    mysql::Connection killer;
    killer.open(connection.options());
    const unsigned long victim = connection.serverThreadId();
    int statements = 0;
    connection.setMonitor([&](const QString&, const QString&) {
        if (++statements == 3) // the second row's INSERT
            killer.execute(QStringLiteral("KILL %1").arg(victim));
    });
    try {
        Resolver(connection).apply(ds.delta(), select);
        FAIL() << "no error";
    } catch (const mysql::Error& e) {
        EXPECT_TRUE(e.isConnectionLost());
    }
    // The failed apply leaves the delta as it was: three inserts still pending.
    EXPECT_EQ(ds.changeCount(), 3);
    // The first insert was sent before the kill, yet none of the rows is in the table, so the open
    // transaction was not kept.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from r_keyed where id >= 10")), QStringLiteral("0"));

    connection.setMonitor({});
    // With the monitor removed, the same connection object applies the whole delta again and each
    // row is written once.
    const dataset::ApplyResult r = Resolver(connection).apply(ds.delta(), select);
    EXPECT_EQ(r.errorCount, 0);
    ds.reconcile(r);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from r_keyed where id >= 10")), QStringLiteral("3"));
}

TEST_F(ResolverTest, RowThatCannotBeFoundWhileTheRowBeforeIsWrittenLeavesTheConnectionUsable)
{
    // Neither a blob nor a float can find a row, so the changed row has no statement; the insert before it is
    // on its way to the server when that turns out.
    ClientDataSet ds;
    const QString select = QStringLiteral("select * from r_unfindable");
    load(ds, select);
    ds.first();
    ds.edit();
    ds.fieldByName(u"ratio").setAsFloat(2);
    ds.post();
    ds.append();
    ds.fieldByName(u"ratio").setAsFloat(3);
    ds.post();
    dataset::Delta delta = ds.delta();
    ASSERT_EQ(delta.rows.size(), 2);
    // Swapping puts the insert first, so it is already sent when the changed row turns out to have
    // no column that can find it.
    std::swap(delta.rows[0], delta.rows[1]);

    EXPECT_THROW_MSG(Resolver(connection).apply(delta, select), dataset::Error,
                     "no column of `r_unfindable` can find the row to write");
    // The rollback follows the insert; the count below, run on the same connection, shows that it
    // still answers and that the table holds only its one row.
    EXPECT_EQ(writes(), (QStringList{QStringLiteral("INSERT INTO `r_unfindable` (`ratio`) VALUES (3)"),
                                     QStringLiteral("ROLLBACK")}));
    EXPECT_EQ(connection.query(QStringLiteral("select count(*) from r_unfindable")).text(0, 0), QStringLiteral("1"));
}

TEST(ResolverSelect, TableOfSelect)
{
    const std::pair<const char*, const char*> cases[] = {
        {"select * from pp_special where vn='1'", "pp_special"},
        {"SELECT a,b FROM\n  `ovst_icf` i where 1", "ovst_icf"},
        {"select * from hos.patient", "patient"},
        {"select * from `hos`.`my table`", "my table"},
        {"select 1", ""},
    };
    // Backquotes and a schema prefix are dropped, letter case and line breaks in the statement do
    // not count, and a select without FROM gives an empty name.
    for (const auto& [sql, table] : cases)
        EXPECT_EQ(Resolver::tableOfSelect(QString::fromUtf8(sql)), QString::fromUtf8(table)) << sql;
}
