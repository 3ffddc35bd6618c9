// How printed text looks: fonts that stand in for the Windows ones, a text layer that search and copy can use,
// and texts that stay inside their boxes.
#include "ReportTestSupport.h"

#include "report/PagePainter.h"
#include "report/ReportOutput.h"
#include "report/TextMetrics.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

Document generateAlone(const char* text)
{
    PipelineSet pipes;
    return generate(templateOf(text), pipes);
}

} // namespace

TEST(PrintedLook, PdfTextLayerHoldsNoLigatures)
{
    // Written as the designer writes it: mm lengths, defaults left out.
    const Document doc = generateAlone(R"(object rpt: TppReport
  object title: TppTitleBand
    mmHeight = 6000
    object lbl: TppLabel
      Caption = 'Office affiliation fields'
      Font.Name = 'Arial'
      Font.Size = 10
      mmHeight = 5000
      mmWidth = 120000
    end
  end
end)");
    QTemporaryDir dir;
    const QString path = dir.filePath("ligatures.pdf");
    writePdf(doc, path);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains("Office affiliation fields")) << text.toStdString();
    for (QChar ligature : {QChar(0xfb00), QChar(0xfb01), QChar(0xfb02), QChar(0xfb03), QChar(0xfb04)})
        EXPECT_FALSE(text.contains(ligature)) << text.toStdString();
}

TEST(PrintedLook, WindowsLatinFontsPrintInTheirMetricTwins)
{
    const Document doc = generateAlone(R"(object rpt: TppReport
  object title: TppTitleBand
    mmHeight = 30000
    object a: TppLabel
      Caption = 'Arial text'
      Font.Name = 'Arial'
      mmHeight = 5000
      mmWidth = 80000
    end
    object n: TppLabel
      Caption = 'Narrow text'
      Font.Name = 'Arial Narrow'
      mmTop = 5000
      mmHeight = 5000
      mmWidth = 80000
    end
    object t: TppLabel
      Caption = 'Times text'
      Font.Name = 'Times New Roman'
      mmTop = 10000
      mmHeight = 5000
      mmWidth = 80000
    end
    object c: TppLabel
      Caption = 'Courier text'
      Font.Name = 'Courier New'
      mmTop = 15000
      mmHeight = 5000
      mmWidth = 80000
    end
  end
end)");
    QTemporaryDir dir;
    const QString path = dir.filePath("fonts.pdf");
    writePdf(doc, path);
    const QString fonts = runTool("pdffonts", {path});
    for (const char* family : {"LiberationSans", "LiberationSansNarrow", "LiberationSerif", "LiberationMono"})
        EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\\n\\S*%1 ").arg(family))))
            << family << "\n" << fonts.toStdString();

    // The twins keep the designed widths: "Arial text" at 10 pt is 38.9 points wide in Arial.
    TextMetrics metrics;
    EXPECT_NEAR(metrics.width("Arial text", FontSpec{"Arial", 10}), 38.9, 0.3);
}

TEST(PrintedLook, TextsStayInsideBoxesThatDoNotGrow)
{
    const Document doc = generateAlone(R"(object rpt: TppReport
  object title: TppTitleBand
    mmHeight = 20000
    object cut: TppLabel
      Caption = 'A caption far too long for its narrow box'
      Font.Name = 'Arial'
      Font.Size = 10
      mmHeight = 5000
      mmWidth = 15000
    end
    object fits: TppLabel
      Caption = 'Short'
      Font.Name = 'Arial'
      Font.Size = 10
      mmLeft = 40000
      mmHeight = 5000
      mmWidth = 30000
    end
    object sized: TppLabel
      AutoSize = True
      Caption = 'A caption that sizes its own box'
      Font.Name = 'Arial'
      Font.Size = 10
      mmTop = 6000
      mmHeight = 5000
      mmWidth = 15000
    end
    object wrapped: TppMemo
      Lines.Strings = ('A memo whose words wrap inside the box')
      Font.Name = 'Arial'
      Font.Size = 10
      mmTop = 12000
      mmHeight = 8000
      mmWidth = 15000
    end
  end
end)");
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& page = doc.pages[0];
    ASSERT_TRUE(findText(page, "A caption far too long for its narrow box"));
    EXPECT_TRUE(findText(page, "A caption far too long for its narrow box")->clip);
    EXPECT_FALSE(findText(page, "Short")->clip);
    EXPECT_FALSE(findText(page, "A caption that sizes its own box")->clip);
    for (const PageItem& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item); t && !t->text.startsWith("A caption"))
            EXPECT_FALSE(t->clip) << t->text.toStdString();
    }

    // Drawn, the cut caption leaves the paper right of its box white.
    const int dpi = 144;
    QImage image(qRound(doc.pageSize.width() * 2), 80, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter(doc).paint(page, painter);
    painter.end();
    const QRectF box = findText(page, "A caption far too long for its narrow box")->rect;
    auto inkIn = [&](double fromX, double toX) {
        int ink = 0;
        for (int x = qRound(fromX * 2); x < qRound(toX * 2); ++x)
            for (int y = qRound(box.top() * 2); y < qRound(box.bottom() * 2); ++y)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    EXPECT_GT(inkIn(box.left(), box.right()), 20);
    EXPECT_EQ(inkIn(box.right() + 1, findText(page, "Short")->rect.left() - 1), 0);
}
