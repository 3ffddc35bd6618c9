// FormatDateTimeEx: the program's date patterns, with the Buddhist-era year and Thai names.
#include "data/WXDMuUtils.h"

#include <gtest/gtest.h>

TEST(FormatDateTimeEx, Patterns)
{
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45)); // a Tuesday
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime morning(QDate(1960, 11, 23), QTime(9, 5, 0));   // era year 2503
    struct Case {
        const char* pattern;
        QDateTime value;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyy-mm-dd", afternoon, "2024-03-05"},
        {"yyyy-mm-dd hh:nn:ss", afternoon, "2024-03-05 14:07:09"},
        {"yyyy-mm-dd H:n:s", afternoon, "2024-03-05 14:7:9"},
        {"yyyy_mm_dd", afternoon, "2024_03_05"},
        {"DD/MM/YYYY", afternoon, "05/03/2024"},  // letters in either case
        {"d/m/yy", afternoon, "5/3/24"},
        {"y", afternoon, "24"},
        {"hh:mm", afternoon, "14:07"},            // m right after an hour is minutes
        {"hh 'h' mm", afternoon, "14 h 07"},      // ... even with text between
        {"mm/dd hh:mm", afternoon, "03/05 14:07"},
        {"eemmddhhnnss", afternoon, "670305140709"},
        {"eeee", afternoon, "2567"},
        {"e", afternoon, "67"},
        {"e", morning, "3"},                      // no leading zero for a single e
        {"ee", morning, "03"},
        {"eee", morning, "2503"},
        {"g eeee", afternoon, "พ.ศ. 2567"},
        {"mmm", afternoon, "มี.ค."},
        {"d mmmm eeee", afternoon, "5 มีนาคม 2567"},
        {"dddd", afternoon, "วันอังคาร"},
        {"ddd", afternoon, "อ."},
        {"ddddd", afternoon, "5/3/2024"},
        {"dddddd", afternoon, "5 มีนาคม 2024"},
        {"c", afternoon, "5/3/2024 14:07:09"},
        {"c", midnight, "5/3/2024"},
        {"", afternoon, "5/3/2024 14:07:09"},
        {"t", afternoon, "14:07"},
        {"tt", afternoon, "14:07:09"},
        {"h:nn am/pm", afternoon, "2:07 pm"},
        {"h:nn AM/PM", morning, "9:05 AM"},
        {"hh a/p", afternoon, "02 p"},
        {"hh ampm", midnight, "12 AM"},
        {"hh:nn:ss.zzz", afternoon, "14:07:09.045"},
        {"z", afternoon, "45"},
        {"'yyyy' yyyy", afternoon, "yyyy 2024"},
        {"\"at\" hh", afternoon, "at 14"},
        {"'open", afternoon, "open"},
        {"x-yyyy#", afternoon, "x-2024#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTimeEx(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}

TEST(FormatDateTimeEx, SettingsAndInvalidValues)
{
    DateFormatSettings settings;
    settings.dateSeparator = u'.';
    settings.eraYearOffset = 0;
    settings.names = QLocale(QLocale::English);
    const QDateTime value(QDate(2024, 3, 5), QTime(14, 7));
    EXPECT_EQ(FormatDateTimeEx("dd/mm/eeee mmmm", value, settings), "05.03.2024 March");
    EXPECT_EQ(FormatDateTimeEx("yyyy", QDateTime()), "");
}
