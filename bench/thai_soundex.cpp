// The Thai phonetic key over 100,000 generated Thai names, against a reference loop that lower-cases the same
// names (one pass over each string that allocates its result, as the key does). Prints both times and their
// ratio; the best of several rounds counts.
#include "thai/ThaiSoundex.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// Syllables of everyday Thai names, with the spellings the key's rules and word table are about.
const char* const syllables[] = {
    "สม",   "ชาย",  "ศรี",   "ประ",  "เสริฐ", "วัฒ",  "นา",   "กิจ",   "สุ",    "ภา",   "พร",  "ทอง", "แก้ว",
    "มณี",  "รัตน์", "จันทร์", "ทรัพย์", "บุญ",   "มี",   "ไทย",  "หน่อย", "อำ",    "นวย",  "เพ็ญ", "ศักดิ์", "ดี",
    "บัติ",  "กรรม", "การ",  "ธรรม", "ยุทธ",  "นันท์", "วิ",   "ไล",   "ลักษณ์", "ปิ",   "ยะ",  "อรุณ", "ณัฐ",
    "พงษ์", "เกียรติ", "ชัย", "สุข",  "ใจ",   "น้ำ",   "ฝน",   "ขวัญ", "หญิง",  "ข้าว", "เอก", "ติ",  "ภูมิ",
};

QStringList generateNames(int count)
{
    std::uint32_t state = 12345; // a fixed seed: the same names on every run
    const auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        for (std::uint32_t parts = 2 + next(3); parts > 0; --parts)
            name += QString::fromUtf8(syllables[next(std::size(syllables))]);
        names << name;
    }
    return names;
}

// The best time of `rounds` runs of `work` over all names, in milliseconds.
double bestMilliseconds(const QStringList& names, const std::function<qsizetype(const QString&)>& work,
                        qsizetype& checksum)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        qsizetype sum = 0;
        for (const QString& name : names)
            sum += work(name);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        checksum = sum;
    }
    return best;
}

} // namespace

int main()
{
    constexpr int count = 100'000;
    const QStringList names = generateNames(count);

    qsizetype keyChars = 0, lowerChars = 0;
    const double keyMs = bestMilliseconds(names, [](const QString& n) { return ThaiSoundexKey(n).size(); }, keyChars);
    const double lowerMs = bestMilliseconds(names, [](const QString& n) { return n.toLower().size(); }, lowerChars);

    std::printf("ThaiSoundexKey over %d generated Thai names (e.g. %s -> %s)\n", count, qPrintable(names[0]),
                qPrintable(ThaiSoundexKey(names[0])));
    std::printf("  phonetic key : %8.2f ms  (%6.0f ns a name, %lld key characters)\n", keyMs, keyMs * 1e6 / count,
                static_cast<long long>(keyChars));
    std::printf("  lower-casing : %8.2f ms  (%6.0f ns a name, reference)\n", lowerMs, lowerMs * 1e6 / count);
    std::printf("  ratio        : %8.1f x the reference\n", keyMs / lowerMs);
    return 0;
}
