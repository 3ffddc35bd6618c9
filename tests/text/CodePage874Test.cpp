// Code page 874 must be the Windows table: settings files and old blobs were written with it.
#include "text/CodePage874.h"

#include <gtest/gtest.h>

using namespace text;

// Each byte is decoded on its own and must give exactly one UTF-16 unit. A failure prints the byte
// in hex.
TEST(CodePage874, DecodesTheWindowsTable)
{
    struct Case {
        unsigned char byte;
        char16_t expected;
    };
    const Case cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x85, u'\u2026'}, {0x91, u'\u2018'},
        {0x97, u'\u2014'}, {0xA0, u'\u00A0'}, {0xA1, u'ก'},      {0xCE, u'ฮ'},      {0xDA, u'\u0E3A'},
        {0xDB, u'\uF8C1'}, {0xDE, u'\uF8C4'}, {0xDF, u'฿'},      {0xE9, u'\u0E49'}, {0xFB, u'\u0E5B'},
        {0xFC, u'\uF8C5'}, {0xFF, u'\uF8C8'},
    };
    for (const Case& c : cases) {
        const char raw = char(c.byte);
        EXPECT_EQ(fromCp874(QByteArrayView(&raw, 1)), QString(QChar(c.expected))) << std::hex << int(c.byte);
    }
}

// Decoding all 256 bytes must give 256 units that all encode back to the same bytes, so no byte is
// lost or merged with another.
TEST(CodePage874, EveryByteSurvivesADecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString decoded = fromCp874(all);
    EXPECT_EQ(decoded.size(), 256);
    EXPECT_TRUE(isCp874Encodable(decoded));
    EXPECT_EQ(toCp874(decoded), all);
}

TEST(CodePage874, CharactersOutsideTheTableBecomeOneQuestionMarkEach)
{
    EXPECT_EQ(toCp874(u"สมชาย"), QByteArray("\xCA\xC1\xAA\xD2\xC2"));
    // The emoji is two UTF-16 units, yet it must become a single '?', like the one-unit check
    // mark.
    EXPECT_EQ(toCp874(u"a✓b😀c"), QByteArray("a?b?c"));
    EXPECT_FALSE(isCp874Encodable(u"รหัส✓"));
    // One unencodable character makes the whole text unencodable.
    EXPECT_FALSE(isCp874Encodable(u"é"));
    EXPECT_TRUE(isCp874Encodable(u"รหัส €…"));
}
