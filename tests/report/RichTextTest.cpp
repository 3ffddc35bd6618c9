#include "report/RichText.h"

#include <gtest/gtest.h>

TEST(RichText, PlainTextOfDocuments)
{
    struct Case {
        const char* name;
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"paragraphs", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}\f0\fs20 First\par Second\par})",
         "First\nSecond"},
        {"thai code page", R"({\rtf1\ansi\ansicpg874{\fonttbl{\f0\fcharset222 Tahoma;}}\f0 \'bc\'d9\'e9\'bb\'e8\'c7\'c2\par})",
         "ผู้ป่วย"},
        {"unicode with stand-ins", R"({\rtf1\uc1 \u3588?\u3609?\u3652?\u3586?\u3657? ok})", "คนไข้ ok"},
        {"escapes and ignorable groups", R"({\rtf1 a\{b\}c\\d{\*\generator Writer;}\tab e})", "a{b}c\\d\te"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::richTextToPlain(QByteArray(c.rtf)), QString::fromUtf8(c.text)) << c.name;
}
