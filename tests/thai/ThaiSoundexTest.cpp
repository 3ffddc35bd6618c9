// The Thai phonetic key: the worked examples, each rewrite rule on a name that needs it, and names that must
// (or must not) share a key.
#include "thai/ThaiSoundex.h"

#include <gtest/gtest.h>

namespace {
struct KeyCase {
    const char* name;
    const char* key;
    const char* why;
};
} // namespace

TEST(ThaiSoundexKey, GivesTheKeysOfTheWorkedExamplesAndOfEachRule)
{
    const KeyCase cases[] = {
        {"ข้าว", "ขSE8", "high consonant with ้ becomes its low partner with ่"},
        {"ไทย", "ทR7", "ไ, consonant, ย reads consonant, ั, ย"},
        {"เอก", "อM1", "the first consonant goes in front of a leading vowel"},
        {"หน้า", "นSE", "a leading ห before a sonorant with ้ is silent"},
        {"กรรมการ", "กR461E4", "double ร between consonants reads ัน"},
        {"ประเสริฐ", "ป4DM3F3", "the word table runs first"},
        {"สมชาย", "ส63E7", "plain letters"},
        {"สมศักดิ์", "ส63R13FW", "์ after a vowel is not a silent letter and keeps its code"},
        {"จันทร์", "จR43", "a consonant under ์ is silent"},
        {"กรรม", "ก46", "too short for the double-ร rule: the cluster rule takes it"},
        {"กรม", "ก6", "ร inside a cluster of consonants"},
        {"ปลา", "ป4E", "ล before a vowel is no cluster"},
        {"กุ้ง", "กT2", "short u after a consonant is dropped"},
        {"ตุ๊ก", "ตHU1", "but not after ต"},
        {"ติด", "ต3", "short i after ต is dropped"},
        {"กิด", "กF3", "but not after another consonant"},
        {"แม่", "มNS", "a leading vowel with a tone mark"},
        {"กํา", "กE", "ํ is removed"},
        {"กำ", "ก", "ำ is one character without a code, not ํ and า"},
        {"ฑา", "ฑE", "ฑ keeps its own first letter"},
        {"  สมชาย  ", "ส63E7", "blanks around the name"},
        {"สมชาย Smith 2", "ส63E7", "blanks, Latin letters and digits have no code"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ThaiSoundexKey(QString::fromUtf8(c.name)), QString::fromUtf8(c.key)) << c.name << ": " << c.why;
}

TEST(ThaiSoundexKey, IsEmptyWithoutThaiLetters)
{
    for (const char* name : {"", "   ", "Somchai", "123", "ะ"})
        EXPECT_EQ(ThaiSoundexKey(QString::fromUtf8(name)), QString()) << name;
}

TEST(ThaiSoundexKey, NamesThatSoundAlikeShareAKey)
{
    const std::pair<const char*, const char*> alike[] = {
        {"ศรี", "สี"},           // word table
        {"ทราย", "ซาย"},         // word table, ซ stands as ส at the start
        {"ภูมิ", "พูม"},          // word table
        {"กัม", "กาม"},          // ัม sounds like าม
        {"ส้ม", "ซ่ม"},          // high consonant with ้
        {"อำมาต ย์", "อัมมาด"},  // the word with a blank inside matches only with the blank
    };
    for (const auto& [a, b] : alike)
        EXPECT_EQ(ThaiSoundexKey(QString::fromUtf8(a)), ThaiSoundexKey(QString::fromUtf8(b))) << a << " / " << b;
    EXPECT_NE(ThaiSoundexKey(QStringLiteral("อำมาตย์")), ThaiSoundexKey(QStringLiteral("อัมมาด")));
    EXPECT_NE(ThaiSoundexKey(QStringLiteral("ฑา")), ThaiSoundexKey(QStringLiteral("ทา")));
}
