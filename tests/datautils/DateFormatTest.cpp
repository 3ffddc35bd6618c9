// FormatDateTimeEx with the patterns the program writes visit numbers, file names and stamps with.
#include "data/WXDMuUtils.h"

#include <gtest/gtest.h>

TEST(FormatDateTimeEx, TheProgramsPatternsWithTheBuddhistEra)
{
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    const QDateTime newYearsEve(QDate(2023, 12, 31), QTime(23, 59, 59));
    struct Case {
        const char* pattern;
        QDateTime value;
        const char* expected;
    };
    // ee is the two-digit Buddhist-era year (2024 gives 67, 2023 gives 66) and eeee the full one,
    // 2567; H, n and s drop the leading zero while nn and ss keep it; the 45 milliseconds never
    // show.
    const Case cases[] = {
        {"eemmddhhnnss", afternoon, "670305140709"},
        {"eemmddhhnnss", newYearsEve, "661231235959"},
        {"dd-mm-eeee", afternoon, "05-03-2567"},
        {"yyyy-mm-dd H:n:s", afternoon, "2024-03-05 14:7:9"},
        {"yyyy-mm-dd hh:nn:ss", afternoon, "2024-03-05 14:07:09"},
        {"yyyy_mm_dd", afternoon, "2024_03_05"},
        {"d mmmm eeee", afternoon, "5 มีนาคม 2567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTimeEx(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}
