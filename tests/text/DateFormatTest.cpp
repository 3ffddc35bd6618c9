// Date patterns in the letters the program's forms, reports and scripts were written with.
#include "text/DateFormat.h"

#include <gtest/gtest.h>

using namespace text;

namespace {
const QDateTime tuesdayAfternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
}

TEST(DateFormat, FormatsEveryPatternLetter)
{
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"DD/MM/YYYY", "05/03/2024"},                   // letters without regard to case
        {"Dd", "55"},                                   // a run is one letter in one case
        {"hh:mm:ss", "14:07:09"},                       // m after an hour is minutes
        {"mm/dd hh:nn", "03/05 14:07"},
        {"hh' h 'mm", "14 h 07"},                       // quotes do not end the hour's reach
        {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
        {"z", "45"},
        {"mmm mmmm", "มี.ค. มีนาคม"},
        {"ddd dddd", "อ. วันอังคาร"},
        {"e ee eeee", "2567 67 2567"},
        {"h:nn am/pm", "2:07 pm"},
        {"h AM/PM", "2 PM"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"hh ampm' 'hh", "02 PM 14"},                   // the marker reaches only the hour before it
        {"c", "5/3/2024 14:07:09"},
        {"ddddd|dddddd", "5/3/2024|5 มีนาคม 2024"},
        {"t|tt", "14:07|14:07:09"},
        {"'dd' \"mm\" dd", "dd mm 05"},
        {"วันที่ d เวลา x", "วันที่ 5 เวลา x"},          // characters that mean nothing are copied
        {"dd.mm.yyyy", "05.03.2024"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(formatDateTime(QString::fromUtf8(pattern), tuesdayAfternoon), QString::fromUtf8(expected))
            << pattern;
}

TEST(DateFormat, MidnightAndTheSettingsSeparators)
{
    const QDateTime midnight(QDate(2024, 1, 1), QTime(0, 30));
    EXPECT_EQ(formatDateTime(u"hh:nn am/pm", midnight), QStringLiteral("12:30 am"));
    EXPECT_EQ(formatDateTime(u"c", QDateTime(QDate(2024, 1, 1), QTime(0, 0))), QStringLiteral("1/1/2024"));

    DateFormatSettings dashed = thaiDateFormatSettings();
    dashed.dateSeparator = u'-';
    dashed.timeSeparator = u'.';
    dashed.shortDateFormat = QStringLiteral("c"); // a format that names itself ends instead of looping
    EXPECT_EQ(formatDateTime(u"dd/mm hh:nn", tuesdayAfternoon, dashed), QStringLiteral("05-03 14.07"));
    EXPECT_TRUE(formatDateTime(u"ddddd", tuesdayAfternoon, dashed).endsWith(QStringLiteral(" 14.07.09")));
}
