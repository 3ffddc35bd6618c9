// Rich text: the plain text of documents, and mail merge, which fills the tags of a text with the current row.
#include "ReportTestSupport.h"
#include "TemplateFiles.h"

#include "report/RichText.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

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
        // each font's bytes in its character set: Western, then Thai, in a Western document
        {"thai font among others",
         R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset222 Tahoma;}})"
         R"(\f0 Caf\'e9 \f1\'bc\'d9\'e9\'bb\'e8\'c7\'c2{\f0\'96}\'a1\par})",
         "Café ผู้ป่วย–ก"},
        {"cyrillic font", R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 Arial;}}\f0 \'cf\'f0\'e8\par})", "При"},
        // the second byte of a Big5 character is written as a plain letter when it is one
        {"big5 second bytes as letters", R"({\rtf1\ansi\ansicpg950{\fonttbl{\f0 PMingLiU;}}\f0 \'a7A\'a6n A\par})",
         "你好 A"},
        {"unicode with stand-ins", R"({\rtf1\uc1 \u3588?\u3609?\u3652?\u3586?\u3657? ok})", "คนไข้ ok"},
        {"escapes and ignorable groups", R"({\rtf1 a\{b\}c\\d{\*\generator Writer;}\tab e})", "a{b}c\\d\te"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::richTextToPlain(QByteArray(c.rtf)), QString::fromUtf8(c.text)) << c.name;
}

// mail-merge-rich-text.txt: a rich text with MailMerge = True in the detail band of six rows of 8 mm.
TEST(RichText, MailMergeFillsTheTagsWithTheCurrentRow)
{
    MemoryCursor rows = codedRows();
    PipelineSet pipes;
    pipes.bind("Main", &rows);
    const Document doc = generate(loadTemplate(templateFile("mail-merge-rich-text.txt"), "merge"), pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    QStringList placed;
    for (const PageItem& item : doc.pages[0].items)
        if (const auto* t = std::get_if<TextItem>(&item))
            placed << QStringLiteral("%1 @ %2,%3")
                          .arg(t->text)
                          .arg(t->rect.left(), 0, 'f', 1)
                          .arg(t->rect.top(), 0, 'f', 1);
    EXPECT_EQ(placed, QStringList({"Name: row-1 @ 18.0,18.0", "Name: row-2 @ 18.0,40.7", "Name: row-3 @ 18.0,63.4",
                                   "Name: row-4 @ 18.0,86.0", "Name: row-5 @ 18.0,108.7",
                                   "Name: row-6 @ 18.0,131.4"}));
    EXPECT_EQ(doc.warnings, QStringList());
}

// Tags in any letter case, split by formatting, naming another pipeline, with a display format and other
// attributes, or naming a field the pipeline lacks; a text without MailMerge keeps its tags. A rich text prints
// in the font its document gives its first character.
TEST(RichText, MergeTagsAndTheirFaults)
{
    MemoryCursor rows = codedRows();
    MemoryCursor other({"item"}, {{"item-01"}});
    PipelineSet pipes;
    pipes.bind("Main", &rows);
    pipes.bind("Items", &other);
    const char* const text = R"(object rpt: TppReport
  DataPipelineName = 'Main'
  object det: TppDetailBand
    mmHeight = 8000
    object merged: TppRichText
      MailMerge = True
      RichText = '{\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1 Tahoma;}}\pard\f1\fs28\i <DBText>code</DBText> <dbtext>{\b amt}</dbtext> <dbtext>Items.item</dbtext> <dbtext DisplayFormat="0.0" color=red>amt</dbtext> <dbtext>nofield</dbtext>\par}'
      mmHeight = 6000
      mmWidth = 150000
    end
    object plain: TppRichText
      RichText = '{\rtf1\ansi\pard <dbtext>code</dbtext>\par}'
      mmLeft = 150000
      mmHeight = 6000
      mmWidth = 45000
    end
  end
end)";
    const Document doc = generate(templateOf(text), pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = pageTexts(doc.pages[0]);
    ASSERT_EQ(texts.size(), 12);
    EXPECT_EQ(texts[0], "A1 10 item-01 10.0");
    EXPECT_EQ(texts[1], "<dbtext>code</dbtext>");
    EXPECT_EQ(texts[10], "C2 60 item-01 60.0");
    EXPECT_EQ(doc.warnings, QStringList({"Pipeline Main has no field nofield"}));
    // The text prints in the font of its first character.
    const auto* first = findText(doc.pages[0], "A1 10 item-01 10.0");
    ASSERT_TRUE(first);
    EXPECT_EQ(doc.fonts.at(size_t(first->font)), (FontSpec{"Tahoma", 14, false, true, false, false}));
}
