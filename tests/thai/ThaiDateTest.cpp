// Thai number words, amounts in words and Buddhist-era dates.
#include "thai/ThaiDate.h"

#include "ui/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// One fixed moment for the layout tests: 5 March 2024 is 5 March 2567 in the Buddhist era (2024 +
// 543), and its 45 milliseconds show as 045 under zzz.
const QDateTime fifthOfMarch(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
}

// Zero gives empty text rather than a word for zero. 4294967295 is the largest uint32 value, so
// every place word up to thousands of millions is used.
TEST(NumberToThaiWords, SaysNumbersUpToTheLargest)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, ""},
        {1, "หนึ่ง"},
        {10, "สิบ"},
        {11, "สิบเอ็ด"},
        {21, "ยี่สิบเอ็ด"},
        {100, "หนึ่งร้อย"},
        {101, "หนึ่งร้อยหนึ่ง"}, // เอ็ด only right after a tens word
        {111, "หนึ่งร้อยสิบเอ็ด"},
        {1'000, "หนึ่งพัน"},
        {250'000, "สองแสนห้าหมื่น"},
        {1'000'000, "หนึ่งล้าน"},
        {1'000'001, "หนึ่งล้านหนึ่ง"},
        {21'000'021, "ยี่สิบเอ็ดล้านยี่สิบเอ็ด"},
        {100'000'000, "หนึ่งร้อยล้าน"},
        {4'294'967'295, "สี่พันสองร้อยเก้าสิบสี่ล้านเก้าแสนหกหมื่นเจ็ดพันสองร้อยเก้าสิบห้า"},
    };
    for (const auto& [n, words] : cases)
        EXPECT_EQ(NumberToThaiWords(n), QString::fromUtf8(words)) << n;
}

// Satang come from rounding the amount times 100 to a whole number, with a half going to the even
// neighbour. For example, 1.125 gives 112.5, rounded to 112, twelve satang; 1.375 gives 137.5,
// rounded to 138; 1.999 gives 199.9, rounded to 200, two baht with no satang part.
TEST(BahtText, SaysAmountsInBahtAndSatang)
{
    const std::pair<double, const char*> cases[] = {
        {1, "หนึ่งบาท"},
        {12.50, "สิบสองบาท ห้าสิบสตางค์"},
        {21.01, "ยี่สิบเอ็ดบาท หนึ่งสตางค์"},
        {1.15, "หนึ่งบาท สิบห้าสตางค์"}, // 1.15 * 100 is 114.999...
        {1'000'000, "หนึ่งล้านบาท"},
        {2'500'000.75, "สองล้านห้าแสนบาท เจ็ดสิบห้าสตางค์"},
        {4294967295.99, "สี่พันสองร้อยเก้าสิบสี่ล้านเก้าแสนหกหมื่นเจ็ดพันสองร้อยเก้าสิบห้าบาท เก้าสิบเก้าสตางค์"},
        // More than two decimals: rounded to whole satang first, a half to the even neighbour.
        {1.999, "สองบาท"},
        {1.001, "หนึ่งบาท"},
        {1.125, "หนึ่งบาท สิบสองสตางค์"},
        {1.375, "หนึ่งบาท สามสิบแปดสตางค์"},
        // Outside 1 to 4294967295.99 nothing is said.
        {0, ""},
        {0.99, ""},
        {-5, ""},
        {4294967296.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& [x, words] : cases) {
        EXPECT_EQ(BahtText(x), QString::fromUtf8(words)) << x;
        // MoneyToThaiString must agree with BahtText on every case, the empty results included.
        EXPECT_EQ(MoneyToThaiString(x), BahtText(x)) << x;
    }
}

// An exact option code picks a fixed layout: yy and ee give the era year's last two digits and
// yyyy and eeee all four, and only the zzz layout shows the calendar year. Case and a trailing
// blank both count, so DD/MM/YYYY is laid out as a pattern and keeps 2024.
TEST(FormatThaiDate, LaysOutEveryOptionCodeInTheBuddhistEra)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ddmmyy", "050367"},
        {"yymmdd", "670305"},
        {"dd/mm/yy", "05/03/67"},
        {"dd/mm/ee", "05/03/67"},
        {"dd/mm/yyyy", "05/03/2567"},
        {"dd/mm/yyyy hh:nn:ss", "05/03/2567 14:07:09"},
        {"yy-mm-dd hh:nn:ss.zzz", "24-03-05 14:07:09.045"}, // the calendar year
        {"dd-mm-yyyy", "05-03-2567"},
        {"d/m/yyyy", "5/3/2567"},
        {"dd mmmm yyyy", "05 มีนาคม 2567"},
        {"d m yyyy", "5 3 2567"},
        {"d mmmm yyyy", "5 มีนาคม 2567"},
        {"d mmm yy", "5 มี.ค. 67"},
        {"d mmmm yy", "5 มีนาคม 67"},
        {"mmmm yyyy", "มีนาคม 2567"},
        {"d mmm yyyy", "5 มี.ค. 2567"},
        {"yyyy", "2567"},
        {"yy/mm/dd", "67/03/05"},
        {"mm/yy", "03/67"},
        {"yy/mm", "67/03"},
        {"ee", "67"},
        {"mmyy", "0367"},
        {"mm/ee", "03/67"},
        {"yymm", "6703"},
        {"yy", "67"},
        {"mm", "03"},
        {"eemmddhhnnss", "670305140709"},
        {"eeee", "2567"},
        // Other texts: the era year put in for yyyy or yy, then laid out as a date pattern.
        {"dd.mm.yyyy", "05.03.2567"},
        {"d/m/yy", "5/3/67"},
        {"hh:nn", "14:07"},
        {"DD/MM/YYYY", "05/03/2024"}, // not a code (case counts), and no lower-case yyyy to replace
        {"dd/mm/yyyy ", "05/03/2567 "}, // nor is a code with a blank after it
    };
    for (const auto& [options, expected] : cases)
        EXPECT_EQ(FormatThaiDate(QString::fromUtf8(options), fifthOfMarch), QString::fromUtf8(expected)) << options;
}

// The era year turns over on 1 January with the calendar year: 2566 in the last second of 2023,
// 2567 in the first second of 2024.
TEST(FormatThaiDate, TheEraYearChangesWithTheCalendarYear)
{
    const QDateTime lastSecond(QDate(2023, 12, 31), QTime(23, 59, 59));
    const QDateTime firstSecond(QDate(2024, 1, 1), QTime(0, 0, 0));
    EXPECT_EQ(FormatThaiDate(QStringLiteral("dd/mm/yyyy hh:nn:ss"), lastSecond), QStringLiteral("31/12/2566 23:59:59"));
    EXPECT_EQ(FormatThaiDate(QStringLiteral("dd/mm/yyyy hh:nn:ss"), firstSecond), QStringLiteral("01/01/2567 00:00:00"));
    EXPECT_EQ(FormatThaiDate(QStringLiteral("ddmmyy"), lastSecond), QStringLiteral("311266"));
    EXPECT_EQ(FormatThaiDate(QStringLiteral("ddmmyy"), firstSecond), QStringLiteral("010167"));
    // The era year 2500 (1957): its two digits are 00.
    EXPECT_EQ(FormatThaiDate(QStringLiteral("yy"), QDateTime(QDate(1957, 6, 1), QTime(0, 0))), QStringLiteral("00"));
}

// An option that holds ee but is not a known code is not laid out as a pattern. The recorder gets
// one message naming the option, and the result is empty; ee/mm is unknown even though mm/ee is a
// code.
TEST(FormatThaiDate, AnUnknownOptionWithEeIsShownAndGivesNothing)
{
    // The scope sends the function's prompts to this recorder while it lasts, so the message can
    // be read back.
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope(scripted);
    EXPECT_EQ(FormatThaiDate(QStringLiteral("ee/mm"), fifthOfMarch), QString());
    EXPECT_EQ(scripted.messages(), QStringList{QStringLiteral("Options not found for Format Thaidate function ! ee/mm")});
}
