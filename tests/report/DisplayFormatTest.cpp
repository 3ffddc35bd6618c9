/*
 * Table-driven checks of number formatting by pattern with text::formatFloat, of
 * report::formatValue choosing a form by the variant's type, and of text::toCurrency rounding to
 * four decimals. The number cases cover grouping, rounding, optional digits, sections split by
 * ';', quoted literals, exponents and the general form used when the format is empty.
 */
#include "report/DisplayFormat.h"

#include <QDateTime>

#include <gtest/gtest.h>

using text::formatFloat;
using report::formatValue;

TEST(DisplayFormat, NumbersByPattern)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // A pattern can hold up to three sections split by ';'. They apply to positive, negative and
    // zero values. A negative value printed through its own section, such as (5.00), loses its
    // minus sign.
    const Case cases[] = {
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"0.00", 2.005, "2.01"},                        // 2.00499999... in binary, 2.005 to 15 digits
        {"0.00", 0.125, "0.13"},                        // half away from zero, not to even
        {"#,##0.00", 999.995, "1,000.00"},
        {"#,##0", 999.5, "1,000"},
        {"0000", 42, "0042"},
        {"#.##", 0.5, ".5"},
        {"0.##", 3, "3"},                               // no decimals left: no decimal point either
        {"0.0#", 3.14159, "3.14"},
        {"#,##0.00;(#,##0.00)", -5, "(5.00)"},
        {"#,##0.00;(#,##0.00);'-'", 0, "-"},
        {"#,##0.00;;zero", 0.001, "zero"},              // rounds to zero with two decimals
        {"'Total: '#,##0' baht'", 1500, "Total: 1,500 baht"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.0E-0", 0.00012, "1.2E-4"},
        {"0.00E+00", 5e-324, "4.94E-324"},              // the smallest double: 10^-324 is no double
        {"000000000000000000000000000000.0E+0", 1e-300, "100000000000000000000000000000.0E-329"},
        {"", 1.5, "1.5"},
        {"", 100, "100"},
        {"", 1e20, "1E20"},
        {"", 0.1 + 0.2, "0.3"},                         // FloatToStr's 15 significant digits
        {"", 0.00005, "0.00005"},                       // fixed down to 0.00001, as scripts write it
        {"", 1e-6, "1E-6"},
        {"", 123456789012345, "123456789012345"},
        {"", 1e15, "1E15"},
        {"", -409.799999999996, "-409.799999999996"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.expected))
            << c.format << " " << c.value;
}

TEST(DisplayFormat, ValuesByType)
{
    const QDateTime afternoon(QDate(2024, 3, 9), QTime(14, 5, 0));
    EXPECT_EQ(formatValue(QVariant(), "#,##0"), "");
    // A null QVariant of a typed column prints nothing, the same as an untyped null, even with a
    // number pattern.
    EXPECT_EQ(formatValue(QVariant(QMetaType(QMetaType::Double)), "#,##0"), "");   // NULL of a typed column
    EXPECT_EQ(formatValue(1234, ""), "1234");
    EXPECT_EQ(formatValue(1234, "#,##0.00"), "1,234.00");
    EXPECT_EQ(formatValue(QStringLiteral("12345"), "#,##0.00"), "12345");         // texts keep their form
    EXPECT_EQ(formatValue(true, ""), "True");
    // Without a pattern a date prints as d/m/yyyy. A date-time at midnight prints only its date,
    // while any other time adds h:mm:ss.
    EXPECT_EQ(formatValue(QDate(2024, 3, 9), ""), "9/3/2024");
    EXPECT_EQ(formatValue(QDate(2024, 3, 9), "d mmmm yyyy"), "9 มีนาคม 2024");
    EXPECT_EQ(formatValue(afternoon, "dd/mm/yyyy hh:nn"), "09/03/2024 14:05");
    EXPECT_EQ(formatValue(afternoon, ""), "9/3/2024 14:05:00");
    EXPECT_EQ(formatValue(QDateTime(QDate(2024, 3, 9), QTime(0, 0)), ""), "9/3/2024");
    EXPECT_EQ(formatValue(QByteArray("ข้อความ"), ""), "ข้อความ");
}

TEST(DisplayFormat, CurrencyKeepsFourDecimals)
{
    struct Case {
        double value;
        std::optional<double> expected;
    };
    // toCurrency scales to ten-thousandths and needs the result to fit in a signed 64-bit count.
    // 922337203685477 times 10000 is about 9.2234e18, just under 2^63, so it fits. 1e15 times
    // 10000 is 1e19, which does not fit, so the result is nullopt. NaN also gives nullopt.
    const Case cases[] = {
        {100000.1 - 100000, 0.1},                       // 0.100000000005821 as a double
        {1.0 / 3, 0.3333},
        {-409.799999999996, -409.8},
        {0.1 + 0.2, 0.3},
        {922337203685477.0, 922337203685477.0},
        {1e15, std::nullopt},                           // past the 64-bit count of ten-thousandths
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(text::toCurrency(c.value), c.expected);
    }
}
