#include "thai/ThaiDate.h"

#include "text/DateFormat.h"
#include "ui/UserPrompts.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char16_t*, 10> unitWords = {
    u"", u"หนึ่ง", u"สอง", u"สาม", u"สี่", u"ห้า", u"หก", u"เจ็ด", u"แปด", u"เก้า"};
constexpr std::array<const char16_t*, 10> tensWords = {
    u"", u"สิบ", u"ยี่สิบ", u"สามสิบ", u"สี่สิบ", u"ห้าสิบ", u"หกสิบ", u"เจ็ดสิบ", u"แปดสิบ", u"เก้าสิบ"};

// From the top: a million and above repeats the words below it before "ล้าน".
struct Place {
    std::uint32_t size;
    const char16_t* word;
};
constexpr std::array<Place, 4> places = {{
    {1'000'000, u"ล้าน"},
    {100'000, u"แสน"},
    {10'000, u"หมื่น"},
    {1'000, u"พัน"},
}};

void appendWords(QString& out, std::uint32_t n)
{
    for (const Place& place : places) {
        if (n >= place.size) {
            appendWords(out, n / place.size);
            out += QStringView(place.word);
            appendWords(out, n % place.size);
            return;
        }
    }
    if (n >= 100) {
        out += QStringView(unitWords[n / 100]);
        out += u"ร้อย";
        n %= 100;
    }
    if (n >= 10) {
        out += QStringView(tensWords[n / 10]);
        if (n % 10 == 1) {
            out += u"เอ็ด"; // a final one is "เอ็ด" only right after a tens word
            return;
        }
        n %= 10;
    }
    out += QStringView(unitWords[n]);
}

// Option codes and their layouts. In a layout, {EEEE} stands for the era year and {EE} for its last two
// digits; the rest is a date pattern.
struct ThaiDateLayout {
    const char16_t* option;
    const char16_t* layout;
};
constexpr ThaiDateLayout thaiDateLayouts[] = {
    {u"ddmmyy", u"ddmm{EE}"},
    {u"yymmdd", u"{EE}mmdd"},
    {u"dd/mm/yy", u"dd/mm/{EE}"},
    {u"dd/mm/ee", u"dd/mm/{EE}"},
    {u"dd/mm/yyyy", u"dd/mm/{EEEE}"},
    {u"dd/mm/yyyy hh:nn:ss", u"dd/mm/{EEEE} hh:nn:ss"},
    {u"yy-mm-dd hh:nn:ss.zzz", u"yy-mm-dd hh:nn:ss.zzz"}, // the calendar year
    {u"dd-mm-yyyy", u"dd-mm-{EEEE}"},
    {u"d/m/yyyy", u"d/m/{EEEE}"},
    {u"dd mmmm yyyy", u"dd mmmm {EEEE}"},
    {u"d m yyyy", u"d m {EEEE}"},
    {u"d mmmm yyyy", u"d mmmm {EEEE}"},
    {u"d mmm yy", u"d mmm {EE}"},
    {u"d mmmm yy", u"d mmmm {EE}"},
    {u"mmmm yyyy", u"mmmm {EEEE}"},
    {u"d mmm yyyy", u"d mmm {EEEE}"},
    {u"yyyy", u"{EEEE}"},
    {u"yy/mm/dd", u"{EE}/mm/dd"},
    {u"mm/yy", u"mm/{EE}"},
    {u"yy/mm", u"{EE}/mm"},
    {u"ee", u"{EE}"},
    {u"mmyy", u"mm{EE}"},
    {u"mm/ee", u"mm/{EE}"},
    {u"yymm", u"{EE}mm"},
    {u"yy", u"{EE}"},
    {u"mm", u"mm"},
    {u"eemmddhhnnss", u"{EE}mmddhhnnss"},
    {u"eeee", u"{EEEE}"},
};

} // namespace

QString NumberToThaiWords(std::uint32_t n)
{
    QString words;
    appendWords(words, n);
    return words;
}

QString BahtText(double x)
{
    if (!(x >= 1.0 && x <= 4294967295.99))
        return {};
    // Whole satang first, so that a fraction never rounds to "no satang" or to a hundred of them.
    const auto satangTotal = static_cast<std::uint64_t>(std::nearbyint(x * 100.0));
    const auto baht = static_cast<std::uint32_t>(satangTotal / 100);
    const auto satang = static_cast<std::uint32_t>(satangTotal % 100);
    QString text = NumberToThaiWords(baht) + QStringLiteral("บาท");
    if (satang != 0)
        text += u' ' + NumberToThaiWords(satang) + QStringLiteral("สตางค์");
    return text;
}

QString MoneyToThaiString(double x)
{
    return BahtText(x);
}

QString FormatThaiDate(const QString& options, const QDateTime& given)
{
    // A missing date is the zero of a date-time value, as the date patterns take it.
    const QDateTime value = given.isValid() ? given : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QString era = QString::number(value.date().year() + 543);
    const QString era2 = era.mid(2, 2);
    const auto quoted = [](const QString& digits) { return u'"' + digits + u'"'; };

    for (const ThaiDateLayout& entry : thaiDateLayouts) {
        if (options != QStringView(entry.option))
            continue;
        QString layout = QString::fromUtf16(entry.layout);
        layout.replace(QStringLiteral("{EEEE}"), quoted(era)).replace(QStringLiteral("{EE}"), quoted(era2));
        return text::formatDateTime(layout, value);
    }

    if (options.contains(QStringLiteral("ee"))) {
        prompts::userPrompts().showMessage(QStringLiteral("Options not found for Format Thaidate function ! ") + options,
                                           prompts::Icon::Error);
        return {};
    }
    QString pattern = options;
    if (pattern.contains(QStringLiteral("yyyy")))
        pattern.replace(QStringLiteral("yyyy"), era);
    else if (pattern.contains(QStringLiteral("yy")))
        pattern.replace(QStringLiteral("yy"), era2);
    return text::formatDateTime(pattern, value);
}
