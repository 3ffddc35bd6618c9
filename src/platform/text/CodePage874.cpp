/*
 * Converts between bytes and UTF-16 using a 128-entry table for the high half, built at compile
 * time. Bytes below 0x80 map to the same code unit in both directions. Encoding finds the two Thai
 * ranges by arithmetic and finds every other high character by searching the table, so an encoded
 * byte is one that decodes back to the same character.
 */
#include "text/CodePage874.h"

#include <array>

namespace text {

namespace {

// 0x80..0xFF -> UTF-16. The Thai block runs in two pieces around the four holes at 0xDB..0xDE.
constexpr std::array<char16_t, 128> highHalf = [] {
    // Each byte of 0x80..0x9F first decodes to the code unit with the same number, so a byte the
    // code page leaves unassigned still has a character. The assignments that follow overwrite the
    // assigned bytes.
    std::array<char16_t, 128> table{};
    for (int b = 0x80; b <= 0x9F; ++b)
        table[b - 0x80] = char16_t(b);
    table[0x80 - 0x80] = u'\u20AC';
    table[0x85 - 0x80] = u'\u2026';
    constexpr char16_t quotesAndDashes[] = u"\u2018\u2019\u201C\u201D\u2022\u2013\u2014";
    for (int b = 0x91; b <= 0x97; ++b)
        table[b - 0x80] = quotesAndDashes[b - 0x91];
    table[0xA0 - 0x80] = u'\u00A0';
    for (int b = 0xA1; b <= 0xDA; ++b)
        table[b - 0x80] = char16_t(0x0E01 + (b - 0xA1));
    for (int b = 0xDB; b <= 0xDE; ++b)
        table[b - 0x80] = char16_t(0xF8C1 + (b - 0xDB));
    for (int b = 0xDF; b <= 0xFB; ++b)
        table[b - 0x80] = char16_t(0x0E3F + (b - 0xDF));
    for (int b = 0xFC; b <= 0xFF; ++b)
        table[b - 0x80] = char16_t(0xF8C5 + (b - 0xFC));
    return table;
}();

// The byte of a character, or -1 when the code page has none.
int byteOf(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0x0E01 && c <= 0x0E3A)
        return 0xA1 + (c - 0x0E01);
    if (c >= 0x0E3F && c <= 0x0E5B)
        return 0xDF + (c - 0x0E3F);
    // Any character outside the two Thai ranges is found by scanning all 128 entries. This covers
    // the entries set one by one, the holes and the identity entries; the first match wins.
    for (int i = 0; i < int(highHalf.size()); ++i)
        if (highHalf[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString fromCp874(QByteArrayView bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (char raw : bytes) {
        const auto b = static_cast<unsigned char>(raw);
        *out++ = QChar(b < 0x80 ? char16_t(b) : highHalf[b - 0x80]);
    }
    return result;
}

QByteArray toCp874(QStringView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        const int b = byteOf(c);
        result.append(b < 0 ? '?' : char(b));
    }
    return result;
}

bool isCp874Encodable(QStringView text)
{
    for (QChar c : text)
        if (byteOf(c.unicode()) < 0)
            return false;
    return true;
}

bool isTis620Encodable(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && !(u >= 0x0E01 && u <= 0x0E3A) && !(u >= 0x0E3F && u <= 0x0E5B))
            return false;
    }
    return true;
}

} // namespace text
