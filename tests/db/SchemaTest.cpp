// The HIS schema and the demo data load on the sandbox server as a HIS database holds them.
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::DatabaseTest;

class HisSchema : public DatabaseTest {};

TEST_F(HisSchema, LoadsWithEveryTableKeyed)
{
    const auto tables = db().scalar(QStringLiteral(
        "select count(*) from information_schema.tables where table_schema = database()"));
    ASSERT_TRUE(tables.has_value());
    EXPECT_GT(tables->toInt(), 30);

    // Every HIS table the program saves into is resolved by its primary key; the only exception is the
    // keyword list of the formula window, which the HIS keeps without one.
    const auto unkeyed = db().rows(QStringLiteral(
        "select t.table_name from information_schema.tables t where t.table_schema = database() and not exists"
        " (select 1 from information_schema.table_constraints c where c.table_schema = t.table_schema"
        "  and c.table_name = t.table_name and c.constraint_type = 'PRIMARY KEY') order by 1"));
    EXPECT_EQ(unkeyed, QStringList{QStringLiteral("icd10doctor")});
}

TEST_F(HisSchema, ThaiTextSurvivesTis620Columns)
{
    const QString name = QStringLiteral("สมหญิง ใจดี");
    db().exec(QStringLiteral("insert into patient (hn, fname) values ('000000001', '%1')").arg(name));
    EXPECT_EQ(db().scalar(QStringLiteral("select fname from patient where hn = '000000001'")), name);
    EXPECT_EQ(db().scalar(QStringLiteral(
                  "select character_set_name from information_schema.columns where table_schema = database()"
                  " and table_name = 'patient' and column_name = 'fname'")),
              QStringLiteral("tis620"));
}

TEST_F(HisSchema, DemoHospitalLoadsWithItsCurrentVisit)
{
    db().execFile(QStringLiteral("db/demo.sql"));
    const auto vn = db().scalar(QStringLiteral("select sys_value from sys_var where sys_name = 'vn_online_for_wxhos'"));
    ASSERT_TRUE(vn.has_value());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ovst where vn = '%1'").arg(*vn)), QStringLiteral("1"));
    EXPECT_EQ(db().scalar(QStringLiteral("select sys_value from sys_var where sys_name = 'ulo_special_pp'")),
              QStringLiteral("Y"));
}
