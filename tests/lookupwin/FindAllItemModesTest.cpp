// The item find dialog's statements: the exact texts of the modes with several branches or values from the
// context, every mode run on the sandbox server with ordinary and with hostile texts, and the rows of the modes
// whose filters were mended.
#include "lookup/FindAllItemDialogU.h"
#include "lookup/FindAllItemModes.h"

#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "support/DataModuleTest.h"

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

namespace {

// Builds a context without the database: the doctor code is D01, the keyword look-up checks it is
// asked about D01 and returns `keywords` as SQL text, and the position list and income codes are
// fixed texts pasted into the statements as given.
FindItemContext fakeContext(const QString& keywords = QStringLiteral("\"\""))
{
    FindItemContext c;
    c.drugAccessLevel = 2;
    c.doctorCode = [] { return QStringLiteral("D01"); };
    c.doctorKeywords = [keywords](const QString& doctor, const QString& keyword) {
        EXPECT_EQ(doctor, QStringLiteral("D01"));
        return keywords;
    };
    c.commonDoctorPositions = [] { return QStringLiteral("3,7"); };
    c.incomeCodes = [] { return QStringLiteral("'01','03'"); };
    return c;
}

} // namespace

TEST(FindItemStatement, TextsOfTheModes)
{
    // plain is the default; keywordsDrugsOnly adds the doctor's keyword icodes and an icode
    // condition; usage carries a dosage form clause; usageList names usage codes; preText gives
    // modes 2 and 3 a drug and units; inactiveToo drops the active-only condition; own supplies
    // mode 888's statement.
    FindItemContext plain = fakeContext();
    FindItemContext keywordsDrugsOnly = fakeContext(QStringLiteral("'1000001','1000002'"));
    keywordsDrugsOnly.searchOnlyDrug = true;
    FindItemContext usage = fakeContext();
    usage.dosageFormClause = DosageFormClause(QStringLiteral("TAB"));
    FindItemContext usageList = fakeContext();
    usageList.drugusageList = QStringLiteral("'001','002'");
    FindItemContext preText = fakeContext();
    preText.preText = QStringLiteral("para:tab");
    FindItemContext inactiveToo = preText;
    inactiveToo.searchOnlyActiveDrug = false;
    FindItemContext own = fakeContext();
    own.searchSQL = QStringLiteral("select name from x where a like \"%%1%\" or b = \"%1\"");

    // Mode 73 upper-cases Latin letters only, so ไข้ab becomes ไข้AB. In mode 4 a leading '.'
    // searches the doctor's formulas and a leading '>' the category or therapeutic group, both as
    // prefixes, while plain text matches the upper-cased name or the note as typed. Mode 15 makes
    // the first two characters a prefix with the rest following (1x3 gives 1x%3%), keeps a short
    // text as a prefix, and with a leading '.' matches anywhere.
    struct Case {
        const char* name;
        int mode;
        const char* text;
        const FindItemContext& context;
        const char* statement;
    } const cases[] = {
        {"history phrases: upper case, Thai unchanged", 73, "ไข้ab", plain,
         "select di.history_list_name as name from history_list di  where di.history_list_name like \"%ไข้AB%\"  and "
         "history_section=\"HPI\""},
        {"past history", 74, "a", plain,
         "select di.history_list_name as name from history_list di  where di.history_list_name like \"%A%\"  and "
         "history_section=\"PMH\""},
        {"review of systems", 77, "a", plain,
         "select di.history_list_name as name from history_list di  where di.history_list_name like \"%A%\"  and "
         "history_section=\"ROS\""},
        {"drugs: the doctor's formulas", 4, ".สูตร1", plain,
         "select distinct(formula_name) as name from doctor_formula where doctor=\"D01\" and formula_name like "
         "\"สูตร1%\" order by formula_name "},
        {"drugs: by category", 4, ">anal", plain,
         "select distinct( concat(di.name,\" \",di.strength,\" \",di.units) ) as name,di.drugnote as hint from "
         "drugitems di  where (di.drugcategory like \"anal%\" or di.therapeuticgroup like \"anal%\") and "
         "access_level <= 2 order by name "},
        {"drugs by name or note", 4, "para", plain,
         "select distinct( concat(di.name,\" \",di.strength,\" \",di.units) ) as name,di.drugnote as hint,"
         "di.displaycolor from s_drugitems di  where  ( (di.access_level <= 2) and (di.istatus=\"Y\") and ( "
         "di.name like \"%PARA%\" or di.drugnote like \"%para%\"  ) ) order by name "},
        {"drugs only, with the doctor's keywords", 4, "para", keywordsDrugsOnly,
         "select distinct( concat(di.name,\" \",di.strength,\" \",di.units) ) as name,di.drugnote as hint,"
         "di.displaycolor from s_drugitems di  where  ( (di.access_level <= 2) and (di.icode like \"1%\") and "
         "(di.istatus=\"Y\") and ( di.name like \"%PARA%\" or di.drugnote like \"%para%\"  or di.icode in "
         "('1000001','1000002') ) ) order by name "},
        {"operation stock with the doctor's keywords", 400, "para", keywordsDrugsOnly,
         "select distinct( concat(di.name,\" \",di.strength,\" \",di.units) ) as name,di.drugnote as hint from "
         "s_drugitems di  where   (di.name like \"%PARA%\" or di.drugnote like \"%para%\") and di.icode in (select "
         "icode from operation_stock) and di.istatus=\"Y\"  or di.icode in ('1000001','1000002')  order by name "},
        {"usage codes: the first two begin, the rest follows", 15, "1x3", usage,
         "select distinct shortlist as name from drugusage where shortlist like \"1x%3%\" and status<>\"N\" and "
         "(dosageform like \"%TAB%\" or dosageform=\"\")  order by shortlist  "},
        {"usage codes beginning with a short text", 15, "od", plain,
         "select distinct shortlist as name from drugusage where shortlist like \"od%\" and status<>\"N\" order by "
         "shortlist  "},
        {"usage codes containing the text", 15, ".ab", plain,
         "select distinct shortlist as name from drugusage where shortlist like \"%ab%\" and status<>\"N\"   order by "
         "shortlist"},
        {"usage codes of the caller's list", 15, " od ", usageList,
         "select shortlist as name from drugusage where drugusage in ('001','002')  and shortlist like \"od%\" order "
         "by shortlist "},
        {"x-ray item by code", 53, "12", plain,
         "select xray_items_name as name from xray_items where xray_items_code = 12 "},
        {"x-ray items by name when the number is 0", 53, "0", plain,
         "select xray_items_name as name from xray_items where xray_items_name like \"%0%\" and active_status <> "
         "\"N\" "},
        {"x-ray items by name for letters", 53, "ab", plain,
         "select xray_items_name as name from xray_items where xray_items_name like \"%ab%\" and active_status <> "
         "\"N\" "},
        {"operation item by number", 57, "5", plain,
         "select name from operation_item where operation_item_id = 5 "},
        {"the caller's statement, the text escaped in each place", 888, "o'k", own,
         "select name from x where a like \"%o\\'k%\" or b = \"o\\'k\""},
        {"drug names: inactive and restricted drugs stay out of name matches", 1, "para", plain,
         "   select distinct nd.name as name from s_drugitems nd where (nd.name like \"%PARA%\" or nd.drugnote like "
         "\"%PARA%\") and istatus=\"Y\" and access_level <= 2"},
        {"drug texts: active only for names and notes alike", 14, "para", plain,
         "select concat(di.name,\" \",di.strength,\" \",di.units) as name from drugitems di  where "
         "(concat(di.name,\" \",di.strength,\" \",di.units) like \"PARA%\" or di.drugnote like \"para%\")  and "
         "di.istatus=\"Y\" "},
        {"units of a drug", 2, "x", preText,
         "select distinct units as name from drugitems where upper(name) =\"PARA:TAB\"  and  istatus=\"Y\"  order by "
         "units "},
        {"strengths of a drug of given units", 3, "x", inactiveToo,
         "select distinct strength as name from drugitems where upper(name)=\"PARA\" and upper(units)=\"TAB\" "},
        {"common doctors", 9, "สม", plain,
         "select name as name from doctor where (name like \"%สม%\" or licenseno like \"%สม%\"  or shortname like "
         "\"สม%\" or code = \"สม\") and ((position_id in (1,5,2,9,11,14,3,7)) or position_id IS NULL) and "
         "active=\"Y\" "},
        {"non-drug items of the income groups", 58, "lab", plain,
         "select distinct di.name as name from nondrugitems di where upper(di.name) like \"%LAB%\" and income in "
         "('01','03')  order by di.name "},
        {"hospitals: a typed quote stays inside the text", 63, "a\"b", plain,
         "select concat(h.hosptype,\" \",h.name) as name  from hospcode h where  h.name  like \"%a\\^^b%\"  order by "
         "h.hosptype,h.name"},
    };
    // Compared character for character, doubled and trailing blanks included. Mode 53 compares a
    // nonzero number with the code and otherwise matches the name; in mode 888 every %1 gets the
    // escaped text; in mode 63 a typed double quote is written as the escape shown, so it stays
    // inside the string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindItemStatement(c.mode, QString::fromUtf8(c.text), c.context), QString::fromUtf8(c.statement));
    }
}

TEST(FindItemStatement, ModesWithoutAStatement)
{
    // The gaps beside defined modes, such as 399 and 401 around 400 or 887 and 889 around 888, and
    // negative modes give no statement at all.
    for (int mode : {0, 7, 8, 10, 13, 18, 29, 31, 39, 41, 49, 69, 79, 82, 399, 401, 887, 889, -1})
        EXPECT_EQ(FindItemStatement(mode, QStringLiteral("a"), fakeContext()), std::nullopt) << mode;
}

TEST(FindItemStatement, DosageFormFilter)
{
    // No dosage form gives no clause; a double quote inside the form is escaped as in mode 63.
    EXPECT_EQ(DosageFormClause(QString()), QString());
    EXPECT_EQ(DosageFormClause(QStringLiteral("TAB")),
              QStringLiteral(" and (dosageform like \"%TAB%\" or dosageform=\"\") "));
    EXPECT_EQ(DosageFormClause(QStringLiteral("o\"k")),
              QStringLiteral(" and (dosageform like \"%o\\^^k%\" or dosageform=\"\") "));
}

namespace {

// Of the PARACETAMOL rows in s_drugitems only the 500 mg tablet is both active and within access
// level 2, since the syrup is inactive and the injection needs level 5; IBUPROFEN is reached only
// through the doctor's keyword; only position 1 is a common doctor; usage 003 is out of use.
class FindItemModes : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        db().exec(QStringLiteral(
            "insert into opduser (loginname, name, doctorcode, drug_access_level) values ('doc', 'หมอ', 'D01', 2);"
            "insert into s_drugitems (icode, name, strength, units, drugnote, access_level, displaycolor, istatus)"
            " values ('1000001', 'PARACETAMOL', '500 mg', 'TAB', 'แก้ปวด', 1, 255, 'Y'),"
            " ('1000002', 'PARACETAMOL SYRUP', '120 mg', 'BTL', NULL, 1, 0, 'N'),"
            " ('1000003', 'PARACETAMOL INJ', '300 mg', 'AMP', NULL, 5, 0, 'Y'),"
            " ('1000004', 'IBUPROFEN', '400 mg', 'TAB', NULL, 1, 0, 'Y');"
            "insert into drugitems (icode, name, strength, units, packqty, drugnote, drugcategory, access_level, istatus)"
            " values ('1000001', 'PARACETAMOL', '500 mg', 'TAB', 10, 'paracetamol', 'analgesic', 1, 'Y'),"
            " ('1000002', 'PARACETAMOL SYRUP', '120 mg', 'BTL', 1, 'paracetamol', 'analgesic', 1, 'N');"
            "insert into doctor_keyword (doctor, keyword, icode) values ('D01', 'ไข้', '1000004');"
            "insert into doctor_position (id, position_id, name, common_doctor, anes_doctor) values"
            " (1, 1, 'แพทย์', 'Y', 'N'), (20, 20, 'วิสัญญีแพทย์', 'N', 'Y');"
            "insert into income (income, name, income_group) values ('01', 'ค่ายา', '01'), ('07', 'ค่าแล็บ', '07');"
            "insert into xray_items (xray_items_code, xray_items_name, active_status) values (2, 'CHEST PA', 'Y');"
            "insert into history_list (history_list_id, history_list_name, history_section) values"
            " (1, 'ไข้ 2 วัน', 'HPI'), (2, 'ไอ มีเสมหะ', 'HPI'), (3, 'ไข้เลือดออก', 'PMH');"
            "insert into drugusage (drugusage, shortlist, status, dosageform) values"
            " ('001', '1x3 pc', 'Y', 'TAB'), ('002', '1x1 hs', 'Y', 'TAB'), ('003', '1x3 ac', 'N', 'TAB')"));
    }
    void SetUp() override
    {
        // Set here for the statements the dialog builds itself, unlike the fake context above.
        CurrentLoginName = QStringLiteral("doc");
        DrugAccessLevel = 2;
    }
    void TearDown() override { ResetProgramValues(); }

    // Builds the statement the dialog itself would build for the mode and text, runs it, and
    // returns the name column sorted, so the order a statement gives does not matter; a mode
    // without a statement yields a marker row that no expected list holds.
    QStringList names(int mode, const QString& text)
    {
        dialog.FMode = mode;
        const std::optional<QString> sql = dialog.statementFor(text);
        if (!sql)
            return {QStringLiteral("(no statement)")};
        dataset::DataPacket packet;
        GetSQLDataSet(*sql, packet);
        dataset::ClientDataSet rows;
        rows.setData(packet);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.rowText(r, rows.fieldIndex(u"name"));
        out.sort();
        return out;
    }

    TFindAllItemDialog dialog;
};

} // namespace

// Every mode with a statement must run for each text, with and without a usage list, without a
// server error and with a name column. The texts mix Thai, digits, both prefixes and every quote
// and escape character, and the three starting with x try to close the quote and add an
// always-true comparison.
TEST_F(FindItemModes, EveryModeRunsOnTheServerWhateverIsTyped)
{
    dialog.FSearchSQL = QStringLiteral("select history_list_name as name from history_list where history_list_name "
                                       "like \"%%1%\"");
    dialog.FPreText = QStringLiteral("PARACETAMOL:TAB");
    const int modes[] = {1,  2,  3,  4,  5,  6,  9,  14, 15, 16, 17, 30, 40, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
                         60, 61, 62, 63, 64, 65, 66, 67, 68, 70, 71, 72, 73, 74, 75, 76, 77, 78, 80, 81, 400, 888};
    const QStringList texts = {QStringLiteral("พารา"), QStringLiteral("12"), QStringLiteral(".ab"),
                               QStringLiteral(">an"), QStringLiteral("a'b\"c\\d^^e%_"),
                               QStringLiteral("x' or 'a'<>'b"), QStringLiteral("x\" or \"a\"<>\"b"),
                               QStringLiteral("x\") or (\"a\"<>\"b")};
    for (const QString& text : texts) {
        for (bool list : {false, true}) {
            dialog.FDrugusageList = list ? QStringLiteral("'001','002'") : QString();
            for (int mode : modes) {
                SCOPED_TRACE((QString::number(mode) + " " + text).toStdString());
                dialog.FMode = mode;
                const std::optional<QString> sql = dialog.statementFor(text);
                ASSERT_TRUE(sql.has_value());
                dataset::DataPacket packet;
                EXPECT_NO_THROW(GetSQLDataSet(*sql, packet)) << sql->toStdString();
                EXPECT_TRUE(packet.fieldIndex(QStringLiteral("name")) >= 0) << sql->toStdString();
                if (text.startsWith(u'x') && mode != 2 && mode != 3) // 2 and 3 search FPreText instead
                    EXPECT_EQ(packet.rowCount(), 0) << sql->toStdString(); // the text never ends its quotes
            }
        }
    }
    // Running the modes leaves the dialog holding the doctor code D01 of login doc, and
    // CommonDoctorPositionList at 1, the one position marked common_doctor Y.
    EXPECT_EQ(dialog.fdoctorcode, QStringLiteral("D01"));
    EXPECT_EQ(CommonDoctorPositionList, QStringLiteral("1"));
}

// Mode 1 and mode 14 keep only the active drug within the access level; mode 4 finds IBUPROFEN for
// ไข้ only through the doctor's keyword; the category search reads drugitems without an active
// condition, so it lists the inactive syrup too; mode 15 with 1x3 also matches 1x3 ac, which drops
// out as not in use.
TEST_F(FindItemModes, RowsTheModesFind)
{
    struct Case {
        const char* name;
        int mode;
        const char* text;
        QStringList rows;
    } const cases[] = {
        {"drug names: active and within the access level only", 1, "para", {"PARACETAMOL"}},
        {"drug texts: active only", 14, "para", {"PARACETAMOL 500 mg TAB"}},
        {"drugs, and the drug of the doctor's keyword", 4, "ไข้", {"IBUPROFEN 400 mg TAB"}},
        {"drugs by name, in colour", 4, "para", {"PARACETAMOL 500 mg TAB"}},
        {"drugs by category", 4, ">anal", {"PARACETAMOL 500 mg TAB", "PARACETAMOL SYRUP 120 mg BTL"}},
        {"x-ray item by code", 53, "2", {"CHEST PA"}},
        {"present-illness phrases", 73, "ไข้", {"ไข้ 2 วัน"}},
        {"past-history phrases", 74, "ไข้", {"ไข้เลือดออก"}},
        {"usage codes: 1x then 3, in use", 15, "1x3", {"1x3 pc"}},
        {"the caller's statement", 888, "ไอ", {"ไอ มีเสมหะ"}},
    };
    // Mode 888 takes its statement from FSearchSQL.
    dialog.FSearchSQL = QStringLiteral("select history_list_name as name from history_list where history_list_name "
                                       "like \"%%1%\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(c.mode, QString::fromUtf8(c.text)), c.rows);
    }
}
