// How printed text looks: fonts that stand in for the Windows ones, a text layer that search and copy can use,
// and texts that stay inside their boxes.
#include "ReportTestSupport.h"

#include "report/FontChoice.h"
#include "report/PagePainter.h"
#include "report/ReportOutput.h"
#include "report/TextMetrics.h"

#include <QPainter>
#include <QStandardPaths>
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

// The columns of `image` (drawn at `scale` pixels a point) with ink between the top and bottom of `box`, as
// the left and right edge of the inked span in points; an empty pair when nothing is inked.
std::pair<double, double> inkSpan(const QImage& image, double scale, const QRectF& box)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = qRound(box.top() * scale); y < qRound(box.bottom() * scale) && y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return first < 0 ? std::pair(0.0, 0.0) : std::pair(first / scale, (last + 1) / scale);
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
        if (const auto* t = std::get_if<TextItem>(&item); t && !t->text.startsWith("A caption")) {
            EXPECT_FALSE(t->clip) << t->text.toStdString();
        }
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

TEST(PrintedLook, FamiliesWithoutATwinPrintInTheInstalledFamilyNearestInWidth)
{
    // The family that prints Latin text, then the one that gives Thai glyphs when the first has none.
    const std::pair<const char*, QStringList> cases[] = {
        {"Tahoma", {"Loma"}},
        {"Verdana", {"Liberation Sans", "Waree"}},      // the nearest Liberation family is narrower, Waree as wide
        {"Segoe UI", {"Liberation Sans", "Loma"}},
        {"Calibri", {"Liberation Sans Narrow", "Loma"}},      // narrower rather than wider
        {"Georgia", {"Liberation Serif", "Kinnari"}},   // a serif for a serif
        {"Arial", {"Liberation Sans", "Loma"}},
        {"Courier New", {"Liberation Mono", "Tlwg Mono"}},
        {"Roman 12cpi", {"Liberation Mono", "Tlwg Mono"}},
        {"Draft 10cpi", {"Liberation Mono", "Tlwg Mono"}},
        {"TH SarabunPSK", {"Laksaman"}},
        {"Liberation Serif", {"Liberation Serif", "Norasi"}},
        {"A family nobody has", {"Liberation Sans", "Loma"}},
    };
    for (const auto& [family, printed] : cases)
        EXPECT_EQ(printedFace(family, 10).families, printed) << family;

    // Printer fonts print at the pitch they name, whatever their size.
    TextMetrics metrics;
    EXPECT_NEAR(metrics.width("0123456789", FontSpec{"Draft 10cpi", 10}), 72, 0.5);
    EXPECT_NEAR(metrics.width("0123456789", FontSpec{"Roman 12cpi", 12}), 60, 0.5);
    EXPECT_NEAR(metrics.width("0123456789", FontSpec{"Roman 12cpi", 9}), 60, 0.5);
}

TEST(PrintedLook, CaptionsSizedForANarrowerFamilyAreNarrowedNotCut)
{
    // Each caption gets a box narrower than the text prints in the family installed for it, as the box was
    // sized for the family the template names. `share`: the box's width over the text's.
    struct Case {
        const char* family;
        double size;
        const char* text;
        double share;
        bool cut;
        bool pageNumber = false;                        // "Page 1 of 1", known only once all pages are made
    };
    const Case cases[] = {
        {"Verdana", 10, "Not Travelling Sheet", 0.85, false},
        {"Segoe UI", 10, "Code:", 0.9, false},
        {"Tahoma", 10, "ใบนำส่งผู้ป่วยนอก", 0.9, false},
        {"Verdana", 10, "ผู้ป่วยนอก OPD", 0.9, false},
        {"Draft 10cpi", 10, "Draft line 0123456789", 10.0 / 12, false},     // sized for 12 cpi
        {"Segoe UI", 10, "Page 1 of 1", 0.9, false, true},
        {"Century Gothic", 10, "Far too narrow a box", 0.5, true},
    };
    TextMetrics metrics;
    QString components;
    std::vector<double> boxes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const FontSpec font{c.family, c.size};
        const int microns = int(metrics.width(QString::fromUtf8(c.text), font) * c.share * 25400 / 72);
        boxes.push_back(microns * 72 / 25400.0);
        const QString content = c.pageNumber
                                    ? QStringLiteral("TppSystemVariable\n      VarType = vtPageSetDesc")
                                    : QStringLiteral("TppLabel\n      Caption = '%1'").arg(QString::fromUtf8(c.text));
        components += QStringLiteral(R"(
    object label%1: %2
      Font.Name = '%3'
      Font.Size = %4
      TextAlignment = taCentered
      mmLeft = 10000
      mmTop = %5
      mmWidth = %6
      mmHeight = 6000
    end)")
                          .arg(i)
                          .arg(content, QString::fromLatin1(c.family))
                          .arg(c.size)
                          .arg(8000 * i)
                          .arg(microns);
    }
    const QByteArray text = (QStringLiteral("object rpt: TppReport\n  object title: TppTitleBand\n    mmHeight = 50000")
                             + components + QStringLiteral("\n  end\nend\n"))
                                .toUtf8();
    PipelineSet pipes;
    const Document doc = generate(loadTemplate(text, "narrowed"), pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& page = doc.pages[0];

    QTemporaryDir dir;
    writePdf(doc, dir.filePath("narrowed.pdf"));
    const QString pdf = comparable(pdfText(dir.filePath("narrowed.pdf")));
    const QString fonts = runTool("pdffonts", {dir.filePath("narrowed.pdf")});
    for (const char* family : {"Loma", "Waree"})       // the Thai glyphs of the Tahoma and the Verdana caption
        EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\\n%1 ").arg(family)))) << fonts.toStdString();
    const double scale = 4;                             // pixels a point
    QImage painted(qRound(doc.pageSize.width() * scale), qRound(doc.pageSize.height() * scale),
                   QImage::Format_RGB32);
    painted.setDotsPerMeterX(qRound(72 * scale / 0.0254));
    painted.setDotsPerMeterY(qRound(72 * scale / 0.0254));
    painted.fill(Qt::white);
    QPainter painter(&painted);
    PagePainter(doc).paint(page, painter);
    painter.end();
    QImage printed;
    if (!QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
        runTool("pdftoppm", {"-r", "288", "-gray", "-png", "-singlefile", dir.filePath("narrowed.pdf"),
                             dir.filePath("page")});
        printed.load(dir.filePath("page.png"));
    }

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString caption = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.family) + ": " + c.text);
        const TextItem* item = findText(page, caption);
        ASSERT_TRUE(item);
        ASSERT_NEAR(item->rect.width(), boxes[i], 0.01);
        const FontSpec& font = doc.fonts[size_t(item->font)];
        EXPECT_EQ(item->clip, c.cut);
        if (c.cut) {
            EXPECT_EQ(font.stretch, 75);                // as narrow as text gets; the rest is cut at the box
            continue;
        }
        EXPECT_LE(font.stretch, std::ceil(100 * c.share));
        EXPECT_GE(font.stretch, 100 * c.share - 4);
        EXPECT_LE(metrics.width(caption, font), item->rect.width() + 0.01);
        EXPECT_TRUE(pdf.contains(comparable(caption))) << pdf.toStdString();

        // Every letter is on the paper and inside the box: the ink spans the box from one end to the other,
        // in the preview and in the PDF alike.
        for (const QImage* image : {&painted, &printed}) {
            if (image->isNull())
                continue;
            const auto [left, right] = inkSpan(*image, scale, item->rect);
            EXPECT_GE(left, item->rect.left() - 0.5) << (image == &printed ? "pdf" : "painted");
            EXPECT_LE(right, item->rect.right() + 0.5) << (image == &printed ? "pdf" : "painted");
            EXPECT_GE(right - left, item->rect.width() * 0.9) << (image == &printed ? "pdf" : "painted");
        }
    }
}
