// Crosstabs and rich text from a field, as templates hold them.
#include "ReportTestSupport.h"
#include "TemplateFiles.h"

#include "dfm/BinaryWriter.h"
#include "dfm/Reader.h"
#include "report/CrossTab.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

MemoryCursor charges()
{
    return MemoryCursor({"ward", "pttype", "total"}, {
                                                         {"OPD", "UC", 100},
                                                         {"OPD", "UC", 50},
                                                         {"OPD", "CASH", 20.5},
                                                         {"ER", "UC", 300},
                                                         {"ER", QVariant(), 7},
                                                     });
}

} // namespace

TEST(CrossTab, SummarisesRowsByRowAndColumnValuesWithTotals)
{
    struct Case {
        const char* name;
        CrossTabSpec spec;
        std::vector<QStringList> cells;
    };
    const Case cases[] = {
        {"sum",
         {"", {"ward"}, {"pttype"}, {{"total", "", CrossTabCalc::Sum, "#,##0.00"}}},
         {{"ward", "", "CASH", "UC", "Grand Total"},
          {"ER", "7.00", "", "300.00", "307.00"},
          {"OPD", "", "20.50", "150.00", "170.50"},
          {"Grand Total", "7.00", "20.50", "450.00", "477.50"}}},
        {"count and maximum side by side",
         {"", {"ward"}, {"pttype"}, {{"total", "n", CrossTabCalc::Count, ""}, {"total", "max", CrossTabCalc::Max, ""}}},
         {{"", "", "", "CASH", "", "UC", "", "Grand Total", ""},
          {"ward", "n", "max", "n", "max", "n", "max", "n", "max"},
          {"ER", "1", "7", "", "", "1", "300", "2", "300"},
          {"OPD", "", "", "1", "20.5", "2", "100", "3", "100"},
          {"Grand Total", "1", "7", "1", "20.5", "3", "300", "5", "300"}}},
        {"rows only",
         {"", {"ward"}, {}, {{"total", "", CrossTabCalc::Average, "0.0"}}},
         {{"ward", ""}, {"ER", "153.5"}, {"OPD", "56.8"}, {"Grand Total", "95.5"}}},
    };
    for (const Case& c : cases) {
        MemoryCursor data = charges();
        QStringList missing;
        const CrossTabGrid grid = crossTabulate(c.spec, data, missing);
        EXPECT_TRUE(missing.isEmpty()) << c.name;
        EXPECT_EQ(grid.cells, c.cells) << c.name;
    }
}

TEST(CrossTab, PrintsFromItsTemplateBelowTheBandsTextsAndGrowsTheBand)
{
    MemoryCursor data = charges();
    PipelineSet pipes;
    pipes.bind("plCharges", &data);
    const char* const text = R"(object rpt: TppReport
  object title: TppTitleBand
    mmHeight = 10000
    object heading: TppLabel
      Caption = 'Charges by ward'
      mmHeight = 5000
      mmWidth = 50000
    end
    object ct: TppCrossTab
      DataPipeline = plCharges
      mmTop = 5000
      mmHeight = 5000
      mmWidth = 100000
      object rowDef: TppRowDef
        FieldAlias = 'ward'
      end
      object colDef: TppColumnDef
        FieldAlias = 'pttype'
      end
      object valueDef: TppValueDef
        FieldAlias = 'total'
        CalcType = dcSum
      end
    end
    object after: TppLabel
      Caption = 'Below the table'
      ShiftRelativeTo = ct
      mmTop = 10000
      mmHeight = 5000
      mmWidth = 50000
    end
  end
end)";
    const Template t = templateOf(text);
    EXPECT_TRUE(t.warnings.isEmpty()) << t.warnings.join('\n').toStdString();
    const Document doc = generate(t, pipes);
    // The binary form of the same template prints the same page.
    const QByteArray binary = dfm::writeBinary(dfm::read(QByteArray(text)), dfm::StringEncoding::Cp874);
    EXPECT_EQ(pageTexts(generate(loadTemplate(binary, "binary"), pipes)), pageTexts(doc));
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join('\n').toStdString();
    const Page& page = doc.pages[0];
    for (const char* text : {"ward", "CASH", "UC", "Grand Total", "ER", "OPD", "307", "477.5"})
        EXPECT_TRUE(findText(page, text)) << text;
    const TextItem* heading = findText(page, "Charges by ward");
    const TextItem* total = findText(page, "477.5");
    const TextItem* below = findText(page, "Below the table");
    ASSERT_TRUE(heading && total && below);
    EXPECT_GT(total->rect.top(), heading->rect.bottom());
    EXPECT_GE(below->rect.top(), total->rect.bottom());     // the table grew and pushed what follows it
}

// crosstab-count-in-caption-def.txt, as real files keep a crosstab: a nameless grand total before the
// definitions, and the value's calculation in its caption definition (here a count of the rows' names).
TEST(CrossTab, RealFilesKeepTheCalculationInTheValuesCaption)
{
    MemoryCursor rows = codedRows();
    PipelineSet pipes;
    pipes.bind("Main", &rows);
    const Document doc = generate(loadTemplate(templateFile("crosstab-count-in-caption-def.txt"), "counts"), pipes);
    EXPECT_EQ(doc.warnings, QStringList());
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& page = doc.pages[0];
    EXPECT_FALSE(findText(page, "0"));
    // Each row's count stands in its code's column; every row and column total is 1, the grand total 6.
    const char* const codes[] = {"A1", "A2", "B1", "B2", "C1", "C2"};
    int ones = 0;
    for (const PageItem& item : page.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->text == "1")
            ++ones;
    EXPECT_EQ(ones, 18);
    EXPECT_TRUE(findText(page, "6"));
    for (int i = 0; i < 6; ++i) {
        const TextItem* row = findText(page, QStringLiteral("row-%1").arg(i + 1));
        const TextItem* column = findText(page, QString::fromLatin1(codes[i]));
        ASSERT_TRUE(row && column) << codes[i];
        bool found = false;
        for (const PageItem& item : page.items)
            if (const auto* t = std::get_if<TextItem>(&item); t && t->text == "1")
                found = found || (qFuzzyCompare(t->rect.top(), row->rect.top())
                                  && qFuzzyCompare(t->rect.left(), column->rect.left()));
        EXPECT_TRUE(found) << codes[i];
    }
}

// A crosstab with nothing to summarise prints its row count, and the warnings name it.
TEST(CrossTab, WarningsNameTheirCrosstab)
{
    MemoryCursor rows = codedRows();
    PipelineSet pipes;
    pipes.bind("Main", &rows);
    const Document doc = generate(templateOf(R"(object rpt: TppReport
  object title: TppTitleBand
    mmHeight = 20000
    object empty: TppCrossTab
      DataPipelineName = 'Main'
      mmHeight = 5000
      mmWidth = 50000
      object TppGrandTotal
        object TppTotalDef
        end
      end
    end
    object missing: TppCrossTab
      DataPipelineName = 'Main'
      mmTop = 10000
      mmHeight = 5000
      mmWidth = 50000
      object TppRowDef
        FieldAlias = 'ward'
      end
    end
  end
end)"),
                                  pipes);
    EXPECT_EQ(doc.warnings,
              QStringList({"Crosstab empty has no row, column or value definitions; it prints its row count",
                           "Crosstab missing: pipeline Main has no field ward"}));
}

TEST(CrossTab, RichTextBoundToAFieldPrintsItsText)
{
    MemoryCursor notes({"note"}, {{QByteArray(R"({\rtf1\ansi\ansicpg874{\fonttbl{\f0 Tahoma;}}\f0 First line\par )"
                                              R"(\'bc\'d9\'e9\'bb\'e8\'c7\'c2\par})")},
                                  {QByteArray("{\\rtf1 Second row}")}});
    PipelineSet pipes;
    pipes.bind("plNotes", &notes);
    const Document doc = generate(templateOf(R"(object rpt: TppReport
  DataPipeline = plNotes
  object detail: TppDetailBand
    mmHeight = 12000
    object note: TppDBRichText
      DataField = 'note'
      mmHeight = 12000
      mmWidth = 80000
    end
  end
end)"),
                                  pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(pageTexts(doc)[0], QStringList({"First line", "ผู้ป่วย", "Second row"}));
}

TEST(CrossTab, ALongTableContinuesOnTheNextPages)
{
    MemoryCursor data({"ward", "total"}, {});
    for (int i = 0; i < 120; ++i)
        data.append({QStringLiteral("ward %1").arg(i, 3, 10, QLatin1Char('0')), i});
    PipelineSet pipes;
    pipes.bind("plCharges", &data);
    const Document doc = generate(templateOf(R"(object rpt: TppReport
  object summary: TppSummaryBand
    mmHeight = 5000
    object ct: TppCrossTab
      DataPipeline = plCharges
      mmHeight = 5000
      mmWidth = 100000
      object rowDef: TppRowDef
        FieldAlias = 'ward'
      end
      object valueDef: TppValueDef
        FieldAlias = 'total'
      end
    end
  end
end)"),
                                  pipes);
    ASSERT_GT(doc.pages.size(), 1u);
    QStringList texts;
    for (const Page& page : doc.pages) {
        texts << report::pageTexts(page);
        for (const PageItem& item : page.items)
            EXPECT_LE(itemBottom(item), doc.pageSize.height());
    }
    for (const char* text : {"ward 000", "ward 119", "7140", "Grand Total"})
        EXPECT_TRUE(texts.contains(text)) << text;
}
