// The quote convention and the statement classes, without a server.
#include "data/WXDMu.h"

#include <gtest/gtest.h>

TEST(QuoteConvention, FixSQLQuotesTurnsDoubleQuotesThenCarets)
{
    // Double quotes become single quotes before caret pairs become double quotes, so the quotes
    // made from carets survive: ^^q^^ ends as "q" inside the single-quoted literal.
    EXPECT_EQ(FixSQLQuotes(QStringLiteral("select * from t where a=\"x\" and b=\"^^q^^\"")),
              QStringLiteral("select * from t where a='x' and b='\"q\"'"));
    // Carets pair from the left: of three, the first two make one double quote and the third is
    // kept as it is.
    EXPECT_EQ(FixSQLQuotes(QStringLiteral("^^^")), QStringLiteral("\"^"));
}

TEST(QuoteConvention, ReplaceAllNeverSearchesItsReplacement)
{
    // Each case is the text, the part to find, its replacement and the result. "aaa" giving six
    // a's shows the scan resumes after each inserted replacement instead of finding new matches in
    // it, and an empty search text changes nothing.
    const struct {
        const char *s, *oldText, *newText, *expected;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"abcabc", "bc", "", "aa"},
        {"abc", "", "X", "abc"},
        {"^^^^", "^^", "\"", "\"\""},
        {"ABC", "b", "x", "ABC"}, // letter case counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(QString::fromUtf8(c.s), QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText)),
                  QString::fromUtf8(c.expected))
            << c.s;
}

TEST(QuoteConvention, ExecutedTextsBeginWithAChangingVerb)
{
    // Leading spaces, tabs and line breaks are skipped and the verb is matched in any letter case.
    // Of the verbs listed only insert, update, delete, create, drop and alter count, and an empty
    // text is not executed.
    const std::pair<const char*, bool> cases[] = {
        {"  insert into t values (1)", true},
        {"\r\n\tUpdate t set a=1", true},
        {"INSERTED_ROWS", true}, // a plain prefix test
        {"delete from t", true},
        {"create table x (a int)", true},
        {"drop table x", true},
        {"alter table x add b int", true},
        {"replace into t values (1)", false},
        {"set @a = 1", false},
        {"call p()", false},
        {"lock tables serial write", false},
        {"truncate t", false},
        {"show tables", false},
        {"select 1", false},
        {"", false},
    };
    for (const auto& [sql, executed] : cases)
        EXPECT_EQ(IsExecutedSQL(QString::fromUtf8(sql)), executed) << sql;
}

TEST(QuoteConvention, SqlStrSurvivesFixSQLQuotes)
{
    // what FixSQLQuotes leaves of SqlStr(value) is the value as a server string literal
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "'abc'"},
        {"a\"b", "'a\\\"b'"},
        {"a'b", "'a\\'b'"},
        {"a\\b", "'a\\\\b'"},
        {"^^", "'\\^\\^'"},
        {"", "''"},
    };
    for (const auto& [value, literal] : cases)
        EXPECT_EQ(FixSQLQuotes(SqlStr(QString::fromUtf8(value))), QString::fromUtf8(literal)) << value;
    // A date is written as its year-month-day text in double quotes, and an empty QVariant gives
    // an empty quoted text rather than NULL.
    EXPECT_EQ(SqlStr(QVariant(QDate(2024, 3, 5))), QStringLiteral("\"2024-03-05\""));
    EXPECT_EQ(SqlStr(QVariant()), QStringLiteral("\"\""));
}
