// The report functions that read the database, against the sandbox server: single values with their fixed
// answers on failure, lists, the hospital and the patient, and the datasets of the report being previewed.
#include "ReportFunctions.h"

#include "data/WXDMuLookups.h"
#include "mysql/Error.h"
#include "report/Error.h"
#include "support/DataModuleTest.h"
#include "support/ExpectThrow.h"

#include <QDateTime>

using testsupport::callFunction;

// The suite creates its tables and rows once, in SetUpTestSuite, and every test shares them. A
// test that changes a row puts it back, because other tests compare the same values.
class ReportFunctionsOnDatabase : public testsupport::DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // The rows cover text, a full date and time, zero dates, NULLs, a bigint past 32 bits, and
        // quoted text; the hospital, address and patient rows feed HospitalName and
        // GetPatientAddress.
        db().exec(QStringLiteral(
            "create table rf_values (id int primary key, t varchar(40), d date, dt datetime, tm time,"
            " n decimal(10,2), f double, b bigint);"
            "insert into rf_values values"
            " (1, 'สมชาย', '2024-03-05', '2024-03-05 10:11:12', '08:30:00', 2.50, 3.5, 5000000000),"
            " (2, '12', '0000-00-00', '0000-00-00 00:00:00', NULL, 3.50, -2.5, 7),"
            " (3, 'abc', NULL, NULL, NULL, NULL, NULL, NULL),"
            " (4, 'O\\'Brien \"Jr\"', NULL, NULL, NULL, NULL, NULL, NULL);"
            "insert into opdconfig (hospitalcode, hospitalname) values ('11111', 'โรงพยาบาลทดสอบ');"
            "insert into thaiaddress (addressid, name, chwpart, amppart, tmbpart, codetype) values"
            " ('50', 'เชียงใหม่', '50', '00', '00', '1'), ('5001', 'เมืองเชียงใหม่', '50', '01', '00', '2'),"
            " ('500101', 'ศรีภูมิ', '50', '01', '01', '3');"
            "insert into patient (hn, pname, fname, lname, addrpart, moopart, road, tmbpart, amppart, chwpart)"
            " values ('000000101', 'นาง', 'สมศรี', 'ใจงาม', '12/3', '4', 'ราชดำเนิน', '01', '01', '50')"));
    }

    static QString values(const char* column, int id)
    {
        // Builds a one-column select for one id; id 99 has no row and tests the answers for an
        // empty result.
        return QStringLiteral("select %1 from rf_values where id=%2").arg(QString::fromUtf8(column)).arg(id);
    }
};

TEST_F(ReportFunctionsOnDatabase, SingleValuesAndTheirAnswersOnFailure)
{
    // Day zero, 30 Dec 1899 at midnight, is the date answer for a NULL, zero, missing, non-date or
    // failed value.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    struct Case {
        const char* name;
        const char* function;
        QString sql;
        QVariant result;
    };
    const Case cases[] = {
        {"text", "GetSQLStringData", values("t", 1), "สมชาย"},
        {"date and time as the server writes it", "GetSQLStringData", values("dt", 1), "2024-03-05 10:11:12"},
        {"decimal as the server writes it", "GetSQLStringData", values("n", 1), "2.50"},
        {"NULL text", "GetSQLStringData", values("d", 3), ""},
        {"no row text", "GetSQLStringData", values("t", 99), ""},
        {"failed text", "GetSQLStringData", "select nothing from nowhere", ""},

        {"date", "GetSQLDateData", values("d", 1), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"date and time", "GetSQLDateData", values("dt", 1), QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))},
        {"time of day on day zero", "GetSQLDateData", values("tm", 1), QDateTime(QDate(1899, 12, 30), QTime(8, 30))},
        {"date as text", "GetSQLDateData", "select '2024-03-05'", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"zero date", "GetSQLDateData", values("d", 2), zero},
        {"zero date and time", "GetSQLDateData", values("dt", 2), zero},
        {"NULL date", "GetSQLDateData", values("d", 3), zero},
        {"no row date", "GetSQLDateData", values("d", 99), zero},
        {"not a date", "GetSQLDateData", values("t", 3), zero},
        {"failed date", "GetSQLDateData", "select nothing from nowhere", zero},

        {"count", "GetSQLIntegerData", "select count(*) from rf_values", qint64(4)},
        {"decimal half to even, down", "GetSQLIntegerData", values("n", 1), qint64(2)},
        {"decimal half to even, up", "GetSQLIntegerData", values("n", 2), qint64(4)},
        {"negative half", "GetSQLIntegerData", values("f", 2), qint64(-2)},
        {"numeric text", "GetSQLIntegerData", values("t", 2), qint64(12)},
        {"not a number", "GetSQLIntegerData", values("t", 3), qint64(0)},
        {"past 32 bits", "GetSQLIntegerData", values("b", 1), qint64(0)},
        {"NULL integer", "GetSQLIntegerData", values("n", 3), qint64(0)},
        {"no row integer", "GetSQLIntegerData", values("n", 99), qint64(0)},
        {"failed integer", "GetSQLIntegerData", "select nothing from nowhere", qint64(0)},

        {"decimal", "GetSQLDoubleData", values("n", 1), 2.5},
        {"big integer", "GetSQLDoubleData", values("b", 1), 5e9},
        {"numeric text double", "GetSQLDoubleData", values("t", 2), 12.0},
        {"not a number double", "GetSQLDoubleData", values("t", 3), 0.0},
        {"no row double", "GetSQLDoubleData", values("f", 99), 0.0},
        {"failed double", "GetSQLDoubleData", "select nothing from nowhere", 0.0},

        {"hospital", "HospitalName", {}, "โรงพยาบาลทดสอบ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null SQL string, as in the hospital case, means the function is called with no
        // arguments.
        const QVariant result = c.sql.isNull() ? callFunction(c.function) : callFunction(c.function, {c.sql});
        // The types are compared as well as the values, which is why the integer answers are
        // written as qint64.
        EXPECT_EQ(result.typeId(), c.result.typeId());
        // Integers round half to even: 2.50 gives 2, 3.50 gives 4, and -2.5 gives -2. 5000000000
        // does not fit in 32 bits, so GetSQLIntegerData answers 0 while GetSQLDoubleData answers
        // 5e9.
        EXPECT_EQ(result, c.result);
    }

    // With the table renamed, the hospital query fails and the answer is empty. The table is
    // renamed back even if the check fails, because EXPECT does not stop the test.
    db().exec("rename table opdconfig to opdconfig_away");
    EXPECT_EQ(callFunction("HospitalName"), "");
    db().exec("rename table opdconfig_away to opdconfig");
}

TEST_F(ReportFunctionsOnDatabase, ListsAndAddresses)
{
    // Numbers are joined as they are and text is quoted; an empty result gives "-999" rather than
    // an empty string.
    EXPECT_EQ(callFunction("GetSQLSubQueryData", {"select id from rf_values where id<3 order by id"}), "1,2");
    EXPECT_EQ(callFunction("GetSQLSubQueryData", {"select t from rf_values where id in (1,3) order by id"}),
              "'สมชาย','abc'");
    EXPECT_EQ(callFunction("GetSQLSubQueryData", {"select id from rf_values where id>10"}), "-999");

    // Every line ends with CRLF, the last one included; no rows gives an empty string.
    EXPECT_EQ(callFunction("GetListFromQuery", {"select t from rf_values where id<4 order by id"}),
              "สมชาย\r\n12\r\nabc\r\n");
    EXPECT_EQ(callFunction("GetListFromQuery", {"select t from rf_values where id>10"}), "");

    const QString address = callFunction("GetPatientAddress", {"000000101"}).toString();
    // The report function must agree with the C++ GetPatientAddress, and the address is built from
    // the codes joined to thaiaddress.
    EXPECT_EQ(address, GetPatientAddress("000000101"));
    EXPECT_TRUE(address.contains("ศรีภูมิ") && address.contains("เชียงใหม่")) << address.toStdString();
    EXPECT_EQ(callFunction("GetPatientAddress", {"999999999"}), "");

    // these let the server's error reach the report's script
    for (const char* function : {"GetSQLSubQueryData", "GetListFromQuery"}) {
        SCOPED_TRACE(function);
        EXPECT_THROW(callFunction(function, {"select nothing from nowhere"}), mysql::Error);
    }
}

TEST_F(ReportFunctionsOnDatabase, ChangeDBPipeLineLinkRefillsTheRunningReportsDataSet)
{
    // With no report datasets set, the function raises a report error that names itself.
    SetReportDataSets(nullptr);
    EXPECT_THROW_MSG(callFunction("ChangeDBPipeLineLink3SQL", {"select 1"}), report::Error,
                     "ChangeDBPipeLineLink3SQL: no report is being previewed");

    // The datasets and the set are locals, so the pointer is cleared again at the end of the test.
    std::array<dataset::ClientDataSet, 10> links;
    ReportDataSets sets;
    for (int i = 0; i < 10; ++i)
        sets.DBPipeLineLinkCDS[size_t(i)] = &links[size_t(i)];
    SetReportDataSets(&sets);

    // Function N fills DBPipeLineLinkCDS[N-1]. The row limit n % 4 + 1 varies the count: n=1 gives
    // 2 rows, n=3 gives 4, and n=4 gives 1. The first row is always id 1.
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        const QString name = QStringLiteral("ChangeDBPipeLineLink%1SQL").arg(n);
        EXPECT_EQ(callFunction(name.toUtf8().constData(),
                               {QStringLiteral("select id, t from rf_values where id<=%1 order by id").arg(n % 4 + 1)}),
                  "");
        dataset::ClientDataSet& ds = links[size_t(n - 1)];
        ASSERT_TRUE(ds.active());
        EXPECT_EQ(ds.recordCount(), n % 4 + 1);
        ds.first();
        EXPECT_EQ(ds.fieldByName(u"t").asString(), "สมชาย");
    }

    // a new query replaces the rows and the columns
    callFunction("ChangeDBPipeLineLink1SQL", {"select hospitalname from opdconfig"});
    EXPECT_EQ(links[0].fieldCount(), 1);
    EXPECT_EQ(links[0].fieldByName(u"hospitalname").asString(), "โรงพยาบาลทดสอบ");

    // a failed query reaches the script and leaves the dataset closed; a statement is executed and leaves it closed
    EXPECT_THROW(callFunction("ChangeDBPipeLineLink2SQL", {"select nothing from nowhere"}), mysql::Error);
    EXPECT_FALSE(links[1].active());
    callFunction("ChangeDBPipeLineLink4SQL", {"update rf_values set t=\"สมชาย\" where id=1"});
    EXPECT_FALSE(links[3].active());

    SetReportDataSets(nullptr);
    EXPECT_THROW(callFunction("ChangeDBPipeLineLink1SQL", {"select 1"}), report::Error);
}

// ChangeReportSQL fills its own dataset from a select, but executes any other statement and leaves
// that dataset inactive.
TEST_F(ReportFunctionsOnDatabase, ChangeReportSQLFillsItsOwnDataSetAndRunsStatements)
{
    EXPECT_EQ(callFunction("ChangeReportSQL", {"select id from rf_values order by id"}), "");
    EXPECT_EQ(ChangeReportSQLDataSet().recordCount(), 4);

    EXPECT_EQ(callFunction("ChangeReportSQL", {"update rf_values set t=\"เปลี่ยน\" where id=3"}), "");
    EXPECT_EQ(db().scalar("select t from rf_values where id=3"), "เปลี่ยน");
    EXPECT_FALSE(ChangeReportSQLDataSet().active());
    // Row 3 is put back to 'abc' because other tests in the suite expect that value.
    db().exec("update rf_values set t='abc' where id=3");

    EXPECT_THROW(callFunction("ChangeReportSQL", {"select nothing from nowhere"}), mysql::Error);
}
