#include "thai/ThaiSoundex.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Tables. Every Thai character lies in U+0E00..U+0E7F, so each table is an array indexed by the offset in that
// block, built once from the lists below.
// ---------------------------------------------------------------------------------------------------------

constexpr char16_t thaiBlock = 0x0E00;

constexpr std::u16string_view consonants =
    u"กขฃคฅฆงจฉชฌซศษสฎดฏตฐฑฒถทธณนบปผพภฝฟมญยรลฬฤฦวอหฮ";
constexpr std::u16string_view vowels = u"\u0E30\u0E32\u0E34\u0E35\u0E38\u0E39\u0E42\u0E44\u0E43\u0E40\u0E41\u0E4D"
                                       u"\u0E36\u0E37\u0E31"; // ะ า ิ ี ุ ู โ ไ ใ เ แ ํ ึ ื ั

// The letter that stands for a consonant's sound group at the start of a key.
struct Group {
    char16_t letter;
    std::u16string_view members;
};
constexpr Group firstLetterGroups[] = {
    {u'ก', u"ก"},     {u'ข', u"ขฃคฅฆ"}, {u'ง', u"ง"},    {u'จ', u"จ"},     {u'ช', u"ฉชฌ"}, {u'ส', u"ซศษส"},
    {u'ด', u"ฎด"},    {u'ต', u"ฏต"},     {u'ท', u"ฐฒถทธ"}, {u'ฑ', u"ฑ"},    {u'น', u"ณน"},  {u'บ', u"บ"},
    {u'ป', u"ป"},     {u'พ', u"ผพภ"},   {u'ฟ', u"ฝฟ"},   {u'ม', u"ม"},     {u'ย', u"ญย"},  {u'ร', u"รลฬฤฦ"},
    {u'ว', u"ว"},     {u'อ', u"อ"},     {u'ห', u"หฮ"},
};

// The code character of every further consonant, vowel and mark.
constexpr Group codeGroups[] = {
    {u'1', u"กขฃคฅฆ"},
    {u'2', u"ง"},
    {u'3', u"จฉชฌซศษสฎดฏตฐฑฒถทธ"},
    {u'4', u"ณนญรลฬ"},
    {u'5', u"บปผพภฝฟ"},
    {u'6', u"ม"},
    {u'7', u"ย"},
    {u'8', u"ว"},
    {u'9', u"หฮ"},
    {u'A', u"ฤ"},
    {u'B', u"ฦ"},
    {u'C', u"อ"},
};
constexpr char16_t firstVowelCode = u'D'; // the vowels take D..R in their table order
constexpr std::u16string_view toneMarks = u"\u0E48\u0E49\u0E4A\u0E4B\u0E4C"; // ่ ้ ๊ ๋ ์
constexpr char16_t firstMarkCode = u'S';                                    // the marks take S..W

// High consonants and the low consonant of the same sound, used with the tone mark ้.
constexpr std::u16string_view highConsonants = u"ขฃฉศษสฐถผฝห";
constexpr std::u16string_view lowPartners = u"คคชซซซททพฟฮ";

// Written forms and what they sound like, replaced in this order, each on the result of the one before.
struct Word {
    std::u16string_view written;
    std::u16string_view sound;
};
constexpr Word words[] = {
    {u"ชาติ", u"ชาด"},
    {u"โชติ", u"โชด"},
    {u"ญาติ", u"ยาด"},
    {u"เหตุ", u"เหด"},
    {u"เกตุ", u"เกด"},
    {u"วรรติ", u"วัด"},
    {u"พรรดิ", u"พัด"},
    {u"ภูมิ", u"พูม"},
    {u"เมรุ", u"เมน"},
    {u"ธาตุ", u"ทาด"},
    {u"มาตุ", u"มาด"},
    {u"เนตุ", u"เนด"},
    {u"ปาติหาริย์", u"ปาติหาน"},
    {u"มุติ", u"มุด"},
    {u"พยาธิ", u"พะยาด"},
    {u"ประโยค", u"ปะโยก"},
    {u"สิริ", u"สิหริ"},
    {u"ประโยชน์", u"ปะโหยด"},
    {u"ประวัติ", u"ปะหวัด"},
    {u"ศิริ", u"สิหริ"},
    {u"ประมาท", u"ปะมาด"},
    {u"บุรุษ", u"บุหรุด"},
    {u"อำมาต ย์", u"อัมมาด"},
    {u"อเนก", u"อะเนก"},
    {u"บัญญัติ", u"บันหยัด"},
    {u"ดิลก", u"ดิหลก"},
    {u"ดิเรก", u"ดิเหรก"},
    {u"ติเรก", u"ติเหรก"},
    {u"สำเร็จ", u"สัมเหร็ด"},
    {u"อุปราช", u"อุบปะหราด"},
    {u"สรี", u"สะรี"},
    {u"สวิ", u"สะวิ"},
    {u"สลา", u"สะลา"},
    {u"สมิ", u"สะมิ"},
    {u"ขนิ", u"ขะนิ"},
    {u"ษมา", u"สะมา"},
    {u"สมาร", u"สะมาน"},
    {u"สมัช", u"สะมัด"},
    {u"ศรุต", u"สะรุด"},
    {u"ศรัน", u"สะรัน"},
    {u"ศรา", u"สะรา"},
    {u"ษณี", u"สะนี"},
    {u"ผลิต", u"ผะหลิด"},
    {u"ตลอด", u"ตะหลอด"},
    {u"ตลาด", u"ตะหลาด"},
    {u"กลา", u"กะลา"},
    {u"เปรียญ", u"ปะเรียน"},
    {u"จักษุ", u"จักสุ"},
    {u"ปักษา", u"ปักสา"},
    {u"สัปดาห์", u"สับปะดา"},
    {u"ขนิษฐา", u"ขะนิดถา"},
    {u"เศรษฐี", u"เสดถี"},
    {u"กวี", u"กะวี"},
    {u"พลัง", u"พะลัง"},
    {u"บริ", u"บะริ"},
    {u"ปลัด", u"ปะลัด"},
    {u"ผลึก", u"ผะลึก"},
    {u"พละ", u"พะละ"},
    {u"พลา", u"พะลา"},
    {u"ตวา", u"ตะวา"},
    {u"ตวิ", u"ตะวิ"},
    {u"ตวิด", u"ตะวิด"},
    {u"ตล่อม", u"ตะล่อม"},
    {u"ตราย", u"ตะราย"},
    {u"พวัน", u"พะวัน"},
    {u"พวา", u"พะวา"},
    {u"ขลาภ", u"ขะลาบ"},
    {u"จริง", u"จิง"},
    {u"ไซร้", u"ไซ้"},
    {u"ศรี", u"สี"},
    {u"เศรษ", u"เสด"},
    {u"ศรัย", u"สัย"},
    {u"สร่าง", u"ส่าง"},
    {u"สร้าง", u"ซ่าง"},
    {u"สรวง", u"สวง"},
    {u"สรวล", u"สวน"},
    {u"สร้อย", u"ซ่อย"},
    {u"เสริม", u"เสิม"},
    {u"เสริฐ", u"เสิด"},
    {u"เสร็จ", u"เส็ด"},
    {u"เสริญ", u"เสิน"},
    {u"แสร้ง", u"แซ่ง"},
    {u"ศรัพ", u"สัม"},
    {u"ศรม", u"สม"},
    {u"ศรง", u"สง"},
    {u"ศรัทธา", u"สัดทา"},
    {u"ทรง", u"ซง"},
    {u"ไทร", u"ไซ"},
    {u"ทราย", u"ซาย"},
    {u"ทราบ", u"ซาบ"},
    {u"ทวด", u"ซวด"},
    {u"ทรวง", u"ซง"},
    {u"ทราม", u"ซาม"},
    {u"ทรุด", u"ซุด"},
    {u"โทรม", u"โซม"},
    {u"ทรัพย์", u"ซับ"},
    {u"เทรา", u"เซา"},
    {u"ทรี", u"ซี"},
    {u"แทรก", u"แซก"},
};
static_assert(std::size(words) == 99);

struct CharTables {
    std::array<bool, 128> consonant{};
    std::array<bool, 128> vowel{};
    std::array<char16_t, 128> firstLetter{};
    std::array<char16_t, 128> code{};
    std::array<char16_t, 128> lowPartner{};
};

constexpr CharTables charTables = [] {
    CharTables t;
    for (char16_t c : consonants)
        t.consonant[c - thaiBlock] = true;
    for (const Group& g : firstLetterGroups)
        for (char16_t c : g.members)
            t.firstLetter[c - thaiBlock] = g.letter;
    for (const Group& g : codeGroups)
        for (char16_t c : g.members)
            t.code[c - thaiBlock] = g.letter;
    for (std::size_t i = 0; i < vowels.size(); ++i) {
        t.vowel[vowels[i] - thaiBlock] = true;
        t.code[vowels[i] - thaiBlock] = char16_t(firstVowelCode + i);
    }
    for (std::size_t i = 0; i < toneMarks.size(); ++i)
        t.code[toneMarks[i] - thaiBlock] = char16_t(firstMarkCode + i);
    for (std::size_t i = 0; i < highConsonants.size(); ++i)
        t.lowPartner[highConsonants[i] - thaiBlock] = lowPartners[i];
    return t;
}();

// Every consonant has its first letter and its code; the vowels and marks make up the rest of the 66 codes.
static_assert(consonants.size() == 46 && vowels.size() == 15 && highConsonants.size() == lowPartners.size());
static_assert([] {
    for (char16_t c : consonants)
        if (charTables.firstLetter[c - thaiBlock] == 0 || charTables.code[c - thaiBlock] == 0)
            return false;
    return std::count_if(charTables.code.begin(), charTables.code.end(), [](char16_t code) { return code != 0; }) == 66;
}());

// The entry of a character in one of the tables, or the table's zero value outside the Thai block.
template <typename T>
T lookUp(const std::array<T, 128>& table, QChar c)
{
    const char16_t u = c.unicode();
    return u >= thaiBlock && u < thaiBlock + 128 ? table[u - thaiBlock] : T{};
}

bool isConsonant(QChar c) { return lookUp(charTables.consonant, c); }
bool isVowel(QChar c) { return lookUp(charTables.vowel, c); }

constexpr QChar blank = u' ';
constexpr char16_t maiEk = 0x0E48;       // ่
constexpr char16_t maiTho = 0x0E49;      // ้
constexpr char16_t thanthakhat = 0x0E4C; // ์
constexpr char16_t maiHanAkat = 0x0E31;  // ั
constexpr char16_t saraI = 0x0E34;       // ิ
constexpr char16_t saraU = 0x0E38;       // ุ
constexpr char16_t saraAa = 0x0E32;      // า
constexpr char16_t phinthu = 0x0E3A;     // ฺ
constexpr char16_t nikhahit = 0x0E4D;    // ํ

// ---------------------------------------------------------------------------------------------------------
// Rewrite rules. A rule looks at a window of `width` characters; when the window matches it rewrites the text
// and the search starts again. Only windows that overlap the rewritten characters can have changed, and none
// before them matched, so the search resumes `width` - 1 characters before the rewrite: the same result as
// starting again from the beginning, without rescanning the name each time.
// ---------------------------------------------------------------------------------------------------------

// `rewrite(text, i)` tries the window at i; it rewrites and returns true on a match.
template <typename Rewrite>
void applyRule(QString& text, qsizetype width, Rewrite rewrite)
{
    qsizetype i = 0;
    while (i + width <= text.size()) {
        if (rewrite(text, i))
            i = std::max<qsizetype>(0, i - (width - 1));
        else
            ++i;
    }
}

void applyRules(QString& t)
{
    // A letter under the silent mark is not pronounced.
    applyRule(t, 2, [](QString& t, qsizetype i) {
        if (!isConsonant(t[i]) || t[i + 1] != thanthakhat)
            return false;
        t[i] = t[i + 1] = blank;
        return true;
    });
    // ใ/ไ, a consonant, ย: reads as consonant, ั, ย.
    applyRule(t, 3, [](QString& t, qsizetype i) {
        if ((t[i] != u'ใ' && t[i] != u'ไ') || !isConsonant(t[i + 1]) || t[i + 2] != u'ย')
            return false;
        t[i] = t[i + 1];
        t[i + 1] = maiHanAkat;
        return true;
    });
    // A double ร between consonants reads as ัน.
    applyRule(t, 5, [](QString& t, qsizetype i) {
        if (!isConsonant(t[i]) || t[i + 1] != u'ร' || t[i + 2] != u'ร' || !isConsonant(t[i + 3]) ||
            !(isVowel(t[i + 4]) || isConsonant(t[i + 4])))
            return false;
        t[i + 1] = maiHanAkat;
        t[i + 2] = u'น';
        return true;
    });
    // A short u after any consonant but ต, then a short i after ต, is dropped.
    applyRule(t, 2, [](QString& t, qsizetype i) {
        if (!isConsonant(t[i]) || t[i] == u'ต' || t[i + 1] != saraU)
            return false;
        t[i + 1] = blank;
        return true;
    });
    applyRule(t, 2, [](QString& t, qsizetype i) {
        if (t[i] != u'ต' || t[i + 1] != saraI)
            return false;
        t[i + 1] = blank;
        return true;
    });
    // ัม sounds like าม.
    applyRule(t, 2, [](QString& t, qsizetype i) {
        if (t[i] != maiHanAkat || t[i + 1] != u'ม')
            return false;
        t[i] = saraAa;
        return true;
    });
    // A leading ห before a low sonorant with ้ is silent, and the tone is written ่.
    applyRule(t, 3, [](QString& t, qsizetype i) {
        if (t[i] != u'ห' || !QStringView(u"งญนมยรลว").contains(t[i + 1]) || t[i + 2] != maiTho)
            return false;
        t[i] = blank;
        t[i + 2] = maiEk;
        return true;
    });
    // ร or ล inside a cluster of three consonants is not heard.
    applyRule(t, 3, [](QString& t, qsizetype i) {
        if (!isConsonant(t[i]) || (t[i + 1] != u'ร' && t[i + 1] != u'ล') || !isConsonant(t[i + 2]))
            return false;
        t[i + 1] = blank;
        return true;
    });
    // A high consonant with ้ sounds like its low partner with ่.
    applyRule(t, 2, [](QString& t, qsizetype i) {
        const QChar partner = lookUp(charTables.lowPartner, t[i]);
        if (partner.isNull() || t[i + 1] != maiTho)
            return false;
        t[i] = partner;
        t[i + 1] = maiEk;
        return true;
    });
}

// The set of Thai-block characters in a text.
struct ThaiLetters {
    std::uint64_t low = 0, high = 0;

    static ThaiLetters of(QStringView text)
    {
        ThaiLetters set;
        for (QChar c : text) {
            const unsigned offset = c.unicode() - thaiBlock;
            if (offset < 64)
                set.low |= std::uint64_t(1) << offset;
            else if (offset < 128)
                set.high |= std::uint64_t(1) << (offset - 64);
        }
        return set;
    }
    bool containsAll(const ThaiLetters& other) const
    {
        return (other.low & ~low) == 0 && (other.high & ~high) == 0;
    }
    void add(const ThaiLetters& other)
    {
        low |= other.low;
        high |= other.high;
    }
};

struct WordEntry {
    QString written;
    QString sound;
    ThaiLetters letters;
};

QString trimmedBlanks(const QString& s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == blank)
        ++from;
    while (to > from && s[to - 1] == blank)
        --to;
    return s.sliced(from, to - from);
}

} // namespace

QString ThaiSoundexKey(const QString& name)
{
    if (trimmedBlanks(name).isEmpty())
        return {};
    static const std::vector<WordEntry> wordTable = [] {
        std::vector<WordEntry> table;
        for (const Word& w : words) {
            const QString written = QStringView(w.written).toString();
            table.push_back({written, QStringView(w.sound).toString(), ThaiLetters::of(written)});
        }
        return table;
    }();

    QString t = name;
    // Most names hold few of the words: a word is searched for only when all its Thai letters are in the text.
    // A replacement only adds letters to the set (those it removes stay in), so the test never skips a match.
    ThaiLetters present = ThaiLetters::of(t);
    for (const WordEntry& w : wordTable) {
        if (!present.containsAll(w.letters))
            continue;
        t.replace(w.written, w.sound);
        present.add(ThaiLetters::of(w.sound));
    }
    t.remove(QChar(phinthu));
    t.remove(QChar(nikhahit));
    applyRules(t);
    t = trimmedBlanks(t);

    // A vowel written before its consonant (เ แ โ ใ ไ) comes after it in the key.
    const auto firstConsonant = std::find_if(t.cbegin(), t.cend(), isConsonant);
    if (firstConsonant != t.cend() && firstConsonant != t.cbegin()) {
        const QChar c = *firstConsonant;
        t.remove(firstConsonant - t.cbegin(), 1);
        t.prepend(c);
    }

    QString key;
    if (!t.isEmpty() && isConsonant(t[0]))
        key += QChar(lookUp(charTables.firstLetter, t[0]));
    for (qsizetype i = 1; i < t.size(); ++i) {
        const char16_t code = lookUp(charTables.code, t[i]);
        if (code != 0)
            key += QChar(code);
    }
    return key;
}
