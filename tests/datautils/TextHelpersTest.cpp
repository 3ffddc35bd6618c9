// The text, identity-number and GUID helpers, as tables of named rows.
#include "data/WXDMuUtils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// Zeros are added on the left up to the width; text already that long or longer, and a width of 0,
// come back unchanged.
TEST(TextHelpers, PadLeftZeros)
{
    EXPECT_EQ(PadLeftZeros("123", 6), "000123");
    EXPECT_EQ(PadLeftZeros("1234567", 6), "1234567");
    EXPECT_EQ(PadLeftZeros("", 3), "000");
    EXPECT_EQ(PadLeftZeros("12", 0), "12");
}

// The delimiter is the first argument; a delimiter of several characters such as "| " splits on
// the whole pair, not on each character.
TEST(TextHelpers, SplitText)
{
    struct Case {
        const char* name;
        const char* delimiter;
        const char* text;
        int maxParts;
        QStringList expected;
    };
    const Case cases[] = {
        {"empty part counts", "|", "a|b||c", 0, {"a", "b", "", "c"}},
        {"last part takes the rest", "|", "a|b||c", 2, {"a", "b||c"}},
        {"one part is the whole text", "|", "a|b", 1, {"a|b"}},
        {"delimiter at the end adds nothing", "|", "a|b|", 0, {"a", "b"}},
        {"delimiter at the start gives an empty first part", "|", "|a", 0, {"", "a"}},
        {"several characters", "| ", "dr1| Somchai| x", 0, {"dr1", "Somchai", "x"}},
        {"no delimiter in the text", "|", "abc", 0, {"abc"}},
        {"empty delimiter", "", "a|b", 0, {"a|b"}},
        {"empty text", "|", "", 0, {}},
        {"negative limit", "|", "a|b", -1, {}},
        {"Thai text", "|", "ปกติ|ผิดปกติ", 0, {"ปกติ", "ผิดปกติ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitText(QString::fromUtf8(c.delimiter), QString::fromUtf8(c.text), c.maxParts), c.expected);
    }
}

TEST(TextHelpers, BoolToYN)
{
    EXPECT_EQ(BoolToYN(true), "Y");
    EXPECT_EQ(BoolToYN(false), "N");
}

TEST(TextHelpers, FieldOfColonList)
{
    struct Case {
        const char* text;
        int index;
        const char* expected;
    };
    // Fields count from 1, and a single space, not the empty text, means none was found; an empty
    // field between two colons gives the empty text.
    const Case cases[] = {
        {"10:20", 1, "10"},
        {"10:20", 2, "20"},
        {"10:20", 3, " "},          // too few colons
        {"10:20", 11, " "},         // past the tenth field
        {":A:B", 1, "A"},           // a leading colon is dropped
        {":A:B", 2, "B"},
        {"A", 1, " "},              // the index must be below the length
        {"", 1, " "},
        {"ab::cd", 2, ""},          // an empty field between two colons
        {"ab:cd", 0, " "},
        {"ab:cd", -1, " "},
        {"a:b:c:d:e:f:g:h:i:j:k:l", 10, "j"}, // fields past the tenth are not looked at
        {"a:b:c:d:e:f:g:h:i:j", 10, "j"},
        {"ชื่อ:นามสกุล", 2, "นามสกุล"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.index));
        EXPECT_EQ(FieldOfColonList(QString::fromUtf8(c.text), c.index), QString::fromUtf8(c.expected));
    }
}

TEST(TextHelpers, EscapeSQLText)
{
    EXPECT_EQ(EscapeSQLText(R"(a\b'c"d)"), R"(a\\b\'c\"d)");
    EXPECT_EQ(EscapeSQLText(R"(\')"), R"(\\\')"); // the backslash added for the quote is not doubled again
    EXPECT_EQ(EscapeSQLText("สมชาย"), "สมชาย");
    EXPECT_EQ(EscapeSQLText(""), "");
}

TEST(TextHelpers, FormatCitizenIDAndCardNumber)
{
    // Thirteen digits are grouped 1-4-5-2-1 by FormatCitizenID and 2-4-6-1 by FormatCardNumber; an
    // already dashed 17-character text passes, and any other length gives the empty text.
    EXPECT_EQ(FormatCitizenID("3101001234565"), "3-1010-01234-56-5");
    EXPECT_EQ(FormatCitizenID("3-1010-01234-56-5"), "3-1010-01234-56-5");
    EXPECT_EQ(FormatCitizenID("310100123456"), "");
    EXPECT_EQ(FormatCitizenID(""), "");
    EXPECT_EQ(FormatCardNumber("3101001234565"), "31-0100-123456-5");
    EXPECT_EQ(FormatCardNumber("3-1010-01234-56-5"), "3-1010-01234-56-5"); // 17 characters pass as they are
    EXPECT_EQ(FormatCardNumber("31010012345650"), "");
}

TEST(TextHelpers, IsValidCitizenID)
{
    struct Case {
        const char* name;
        const char* id;
        bool valid;
    };
    // The cases fit the usual check: weights 13 down to 2 on the first twelve digits, then (11 -
    // sum mod 11) mod 10. For 3101001234565 the sum is 138, 138 mod 11 is 6, and 11 - 6 gives 5,
    // the last digit.
    const Case cases[] = {
        {"check digit right", "3101001234565", true},
        {"last digit changed", "3101001234566", false},
        {"remainder 1 needs 0", "1101700203450", true},
        {"remainder 1 with 1", "1101700203451", false},
        {"remainder 0 needs 1", "1234567890121", true},
        {"remainder 0 with 0", "1234567890120", false},
        {"letter among the digits", "31010012345a5", false},
        {"twelve digits", "310100123456", false},
        {"characters after the thirteenth", "3101001234565-xyz", true},
        {"laid out with dashes", "3-1010-01234-56-5", false},
        {"Thai digits", "๓๑๐๑๐๐๑๒๓๔๕๖๕", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidCitizenID(QString::fromUtf8(c.id)), c.valid);
    }
}

TEST(TextHelpers, GetNewGUID)
{
    // Braces around uppercase hex in groups of 8-4-4-4-12; two calls in a row differ.
    const QRegularExpression shape(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = GetNewGUID();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, GetNewGUID());
}
