// The look-up windows' pure parts: the clause a typed patient text searches by, the places the two drop-downs go
// to, the 20-field colon splitter, and the whole-number reading both windows use.
#include "lookup/FindAllItemDialogU.h"
#include "lookup/LookupHelpers.h"
#include "lookup/PatientSearchU.h"

#include <gtest/gtest.h>

namespace {

// Each case gives PlanPatientSearch the typed text, hnLength and eraYear, and gives the clause and
// card statement expected back. In these cases cardQuery is filled only for thirteen-character
// texts and stays empty otherwise.
struct PlanCase {
    const char* name;
    const char* text;
    int hnLength;
    int eraYear;
    const char* clause;
    const char* cardQuery;
};

} // namespace

TEST(PatientSearchPlan, ClauseAndCardQueryByWhatWasTyped)
{
    // A short number becomes a list of padded HNs. With hnLength 7 and eraYear 69, "123" is padded
    // to "0000123". Each of the 20 years from 69 down to 50 is then put before the number padded
    // to the remaining five digits ("6900123"). The padded text closes the list again. With
    // hnLength 5 and eraYear 2, the years run 02, 01, 00, 99 down to 83, each before "007".
    const PlanCase cases[] = {
        {"short number: no year, the 20 latest years, padded", "123", 7, 69,
         "hn in (\"0000123\",\"6900123\",\"6800123\",\"6700123\",\"6600123\",\"6500123\",\"6400123\",\"6300123\","
         "\"6200123\",\"6100123\",\"6000123\",\"5900123\",\"5800123\",\"5700123\",\"5600123\",\"5500123\",\"5400123\","
         "\"5300123\",\"5200123\",\"5100123\",\"5000123\",\"0000123\") ",
         ""},
        {"years before 00 wrap to 99", "7", 5, 2,
         "hn in (\"00007\",\"02007\",\"01007\",\"00007\",\"99007\",\"98007\",\"97007\",\"96007\",\"95007\",\"94007\","
         "\"93007\",\"92007\",\"91007\",\"90007\",\"89007\",\"88007\",\"87007\",\"86007\",\"85007\",\"84007\","
         "\"83007\",\"00007\") ",
         ""},
        {"a number of HN length is looked up as typed", "1234567", 7, 69, "hn in (\"1234567\",\"1234567\") ", ""},
        {"a longer number too", "123456789", 7, 69, "hn in (\"123456789\",\"123456789\") ", ""},
        {"one word: first names", "สมชาย", 7, 69, "fname like \"สมชาย%\"", ""},
        {"two words: first and last names", "สมชาย ใจดี", 7, 69, "fname like \"สมชาย%\" and lname like \"ใจดี%\"", ""},
        {"a third word is ignored", "a b c", 7, 69, "fname like \"a%\" and lname like \"b%\"", ""},
        {"a leading blank: last names only", " ใจดี", 7, 69, "fname like \"%\" and lname like \"ใจดี%\"", ""},
        {"a negative number is a name", "-5", 7, 69, "fname like \"-5%\"", ""},
        // a Thai vowel written before its consonant, typed last, stays out of the server's index range
        {"a first name typed up to a leading vowel", "สมเ", 7, 69,
         "fname like \"สม%\" and (fname like \"สมเ%\") is true", ""},
        {"a leading vowel alone", "แ", 7, 69, "(fname like \"แ%\") is true", ""},
        {"a leading vowel in the middle is an ordinary prefix", "เก ใจ", 7, 69,
         "fname like \"เก%\" and lname like \"ใจ%\"", ""},
        {"a last name alone, up to its leading vowel", " ใจเ", 7, 69,
         "fname like \"%\" and lname like \"ใจ%\" and (lname like \"ใจเ%\") is true", ""},
        {"nothing typed finds nobody", "", 7, 69, "fname = \"XXX\"", ""},
        {"a valid citizen ID in three forms", "1400100012340", 7, 69, "fname like \"1400100012340%\"",
         "select hn from ptcardno where cardno in (\"1400100012340\",\"1-4001-00012-34-0\",\"14-0010-001234-0\")"},
        {"an invalid one in two", "1400100012345", 7, 69, "fname like \"1400100012345%\"",
         "select hn from ptcardno where cardno in (\"1400100012345\",\"14-0010-001234-5\")"},
        {"thirteen characters with a quote stay quoted", "ab\"cdefghijkl", 7, 69, "fname like \"ab\\^^cdefghijkl%\"",
         "select hn from ptcardno where cardno in (\"ab\\^^cdefghijkl\",\"ab-\\^^cde-fghijk-l\")"},
    };
    // A name whose last typed character is a vowel written before its consonant gets two
    // conditions. The like prefix stops before that vowel ("สม%"), and the full prefix is kept as
    // a separate condition ending in "is true". A leading blank gives an empty first-name prefix
    // ("%").
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // In the card cases, every text has a 2-4-6-1 layout, and only the valid ID also gets the
        // 1-4-5-2-1 layout. A quote counts as one character of its group and shows in its escaped
        // form in every copy. For example, "ab-\^^cde-fghijk-l" groups as ab, quote plus cde,
        // fghijk and l.
        const PatientSearchPlan plan = PlanPatientSearch(QString::fromUtf8(c.text), c.hnLength, c.eraYear);
        EXPECT_EQ(plan.clause, QString::fromUtf8(c.clause));
        EXPECT_EQ(plan.cardQuery, QString::fromUtf8(c.cardQuery));
    }
}

TEST(PatientSearchPlan, StatementAroundTheClause)
{
    // The clause sits between a fixed select of the patient columns and an order by first and last
    // name. The statement ends with a blank.
    EXPECT_EQ(PatientSearchSQL(QStringLiteral("fname like \"a%\"")),
              QStringLiteral("select hn as code,concat(pname,\" \",fname,\"  \",lname) as ptname,hn,fathername,"
                             "mathername,admit from patient where fname like \"a%\" order by fname,lname "));
}

// Each placer gets the control origin, a control height of 20, the window size and the screen
// size. The patient list goes under the control: at origin (100, 200) it starts at y 222. Near the
// right edge it moves left by its width (1000 - 485 = 515). On a 600 by 400 screen both moves
// would go negative, so the result is held at (10, 10).
TEST(DropDownPlace, UnderOrOverTheControlAndShiftedToStayOnScreen)
{
    using Place = QPoint (*)(const QPoint&, int, const QSize&, const QSize&);
    struct Case {
        const char* name;
        Place place;
        QSize window;
        QPoint origin;
        QSize screen;
        QPoint expected;
    } const cases[] = {
        {"patients: under the control", PatientSearchPosition, {485, 320}, {100, 200}, {1280, 800}, {100, 222}},
        {"patients: above it near the bottom", PatientSearchPosition, {485, 320}, {100, 600}, {1280, 800}, {100, 278}},
        {"patients: left by its width near the right edge", PatientSearchPosition, {485, 320}, {1000, 200},
         {1280, 800}, {515, 222}},
        {"patients: never above the top or left of the screen", PatientSearchPosition, {485, 320}, {300, 200},
         {600, 400}, {10, 10}},
        {"items: over the box", FindItemPosition, {339, 315}, {100, 200}, {1280, 800}, {100, 200}},
        {"items: raised to end with the box near the bottom", FindItemPosition, {339, 315}, {100, 600}, {1280, 800},
         {100, 305}},
        {"items: left by its width near the right edge", FindItemPosition, {339, 315}, {1000, 200}, {1280, 800},
         {661, 200}},
        {"items: never left of the screen", FindItemPosition, {339, 315}, {200, 200}, {300, 800}, {0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The item list starts on the box itself. Near the bottom it is raised so that it ends
        // where the control ends (600 + 20 - 315 = 305). When moved left past the screen it is
        // held at x 0, not 10.
        EXPECT_EQ(c.place(c.origin, 20, c.window, c.screen), c.expected);
    }
}

// Fields count from 1, and ":x:y" gives "x" for field 1. Field 0, any field past 20, and a field
// past the end of a list that has a colon all give a single blank. A list without a colon gives
// itself as field 1 and an empty string for field 2. An empty field between two colons stays
// empty.
TEST(FieldOfColonList20, FieldsOfAColonList)
{
    const QString twentyOne = QStringLiteral("1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21");
    struct Case {
        QString s;
        int n;
        QString expected;
    } const cases[] = {
        {"a:b:c", 2, "b"},    {"abc", 1, "abc"},     {"abc", 2, ""},       {"a:b", 3, " "},
        {":x:y", 1, "x"},     {"a::c", 2, ""},       {"a:b", 0, " "},      {"", 1, ""},
        {twentyOne, 20, "20"}, {twentyOne, 21, " "}, {"a:b:c", 11, " "},  {"a:bcdefghijklmnopqrstuvwxyz:c:d:e:f:g:h:i:j:k:l", 12, "l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.s + "/" + QString::number(c.n)).toStdString());
        EXPECT_EQ(FieldOfColonList20(c.s, c.n), c.expected);
    }
}

// The test asserts only that ReportSQLError returns and that EncryptPassword gives an empty
// string.
TEST(PatientSearchUnit, RoutinesThatDoNothing)
{
    ReportSQLError("SQL Error", "Table 'x' doesn't exist", "select * from x");
    EXPECT_EQ(EncryptPassword("secret"), "");
}

// The cases pin down the accepted forms. Decimal may carry a sign. Hexadecimal may start with "$",
// "0x" or "X". Leading blanks are accepted, trailing ones are not. Decimal must fit qint32.
// Hexadecimal may use all 32 bits, so "$FFFFFFFF" reads as -1. Thai digits are refused, and so is
// a thirteen-digit citizen ID, which is out of range.
TEST(ReadWholeNumber, DecimalAndHexadecimalWithinThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::optional<qint32> expected;
    } const cases[] = {
        {"123", 123},         {"-5", -5},           {"+7", 7},           {"$1F", 31},
        {"0x1f", 31},         {"X10", 16},          {"  42", 42},        {"42 ", std::nullopt},
        {"", std::nullopt},   {"-", std::nullopt},  {"$", std::nullopt}, {"12a", std::nullopt},
        {"2147483647", 2147483647},                 {"2147483648", std::nullopt},
        {"-2147483648", std::numeric_limits<qint32>::min()},
        {"$FFFFFFFF", -1},    {"$100000000", std::nullopt},             {"๑๒", std::nullopt},
        {"1400100012340", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lookup::readWholeNumber(QString::fromUtf8(c.text)), c.expected);
    }
}
