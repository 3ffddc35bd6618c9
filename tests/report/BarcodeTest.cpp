// Barcodes as report templates hold them, printed to PDF and read back by an independent barcode reader.
#include "ReportTestSupport.h"
#include "TemplateFiles.h"

#include "report/ReportOutput.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

struct Code {
    const char* type;                                   // as the template names it
    const char* data;                                   // what the template holds
    const char* read;                                   // what the reader gives back: its symbology, then the data
};

// A UPC-A comes back from the reader as the EAN-13 it is a part of, a UPC-E as the EAN-13 of its UPC-A.
const Code kCodes[] = {
    {"bcCode39", "QUILL-123", "CODE-39:QUILL-123"},
    {"bcCode128", "HN 000123 ab", "CODE-128:HN 000123 ab"},
    {"bcEAN_13", "885000000001", "EAN-13:8850000000010"},
    {"bcEAN_8", "1234567", "EAN-8:12345670"},
    {"bcUPC_A", "03600029145", "EAN-13:0036000291452"},
    {"bcInt2of5", "12345678", "I2/5:12345678"},
    {"bcCodabar", "A40156B", "Codabar:A40156B"},
    {"bcQRCode", "HN 000123 ผู้ป่วยนอก", "QR-Code:HN 000123 ผู้ป่วยนอก"},
    // Given with their check digit, EAN and UPC codes print that code; given without it, it is computed.
    {"bcEAN_13", "8850000000027", "EAN-13:8850000000027"},
    {"bcEAN_8", "20123451", "EAN-8:20123451"},
    {"bcUPC_A", "036000291469", "EAN-13:0036000291469"},
    {"bcUPC_E", "0123457", "EAN-13:0012345000072"},
    {"bcUPC_E", "04252614", "EAN-13:0042100005264"},
};

// Barcodes in two columns, each far enough from the others for the reader to tell them apart.
QByteArray templateOfCodes()
{
    QByteArray text = "object rpt: TppReport\n  object title: TppTitleBand\n    mmHeight = 260000\n";
    int n = 0;
    for (const Code& code : kCodes) {
        const bool qr = QByteArray(code.type) == "bcQRCode";
        text += QStringLiteral("    object code%1: %2\n      BarCodeType = %3\n      Data = '%4'\n"
                               "      mmLeft = %5\n      mmTop = %6\n      mmWidth = %7\n      mmHeight = %8\n"
                               "    end\n")
                    .arg(n)
                    .arg(qr ? "Tpp2DBarCode" : "TppBarCode", code.type, QString::fromUtf8(code.data))
                    .arg(n % 2 ? 110000 : 15000)
                    .arg(5000 + n / 2 * 36000)
                    .arg(qr ? 30000 : 80000)
                    .arg(qr ? 30000 : 18000)
                    .toUtf8();
        ++n;
    }
    return text + "  end\nend\n";
}

// The codes a reader finds on the pages of `doc` printed to PDF, as "SYMBOLOGY:data" lines.
QStringList decoded(const Document& doc)
{
    QTemporaryDir dir;
    writePdf(doc, dir.filePath("codes.pdf"));
    QProcess render;
    render.start("pdftoppm", {"-r", "300", "-gray", "-png", dir.filePath("codes.pdf"), dir.filePath("page")});
    EXPECT_TRUE(render.waitForFinished(60000));
    QStringList found;
    for (const QString& image : QDir(dir.path()).entryList({"page*.png"}))
        found += runTool("zbarimg", {"--quiet", dir.filePath(image)}).split(u'\n', Qt::SkipEmptyParts);
    return found;
}

bool readerAvailable()
{
    return !QStandardPaths::findExecutable("zbarimg").isEmpty()
        && !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

double mm(double millimetres)
{
    return toPoints(millimetres * 1000);
}

// The bars of the code whose top lies between `top` and `bottom` points: their extent and narrowest bar.
struct Bars {
    double left = 1e9, right = -1e9, narrowest = 1e9, widest = 0;
    int count = 0;
};
Bars barsBetween(const Page& page, double top, double bottom)
{
    Bars b;
    for (const PageItem& item : page.items)
        if (const auto* box = std::get_if<BoxItem>(&item);
            box && box->rect.top() >= top - 1e-6 && box->rect.top() < bottom) {
            b.left = std::min(b.left, box->rect.left());
            b.right = std::max(b.right, box->rect.right());
            b.narrowest = std::min(b.narrowest, box->rect.width());
            b.widest = std::max(b.widest, box->rect.width());
            ++b.count;
        }
    return b;
}

} // namespace

TEST(Barcode, EachKindPrintsAsVectorBarsThatAReaderDecodes)
{
    if (QStandardPaths::findExecutable("zbarimg").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "zbarimg and pdftoppm are needed (scripts/setup installs them)";
    PipelineSet pipes;
    const Document doc = generate(loadTemplate(templateOfCodes(), "barcodes"), pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join('\n').toStdString();

    // Bars are shapes: the only texts are the human-readable lines under the linear codes.
    int bars = 0;
    for (const PageItem& item : doc.pages[0].items)
        bars += std::holds_alternative<BoxItem>(item);
    EXPECT_GT(bars, 200);
    EXPECT_TRUE(findText(doc.pages[0], "*QUILL-123*"));
    EXPECT_TRUE(findText(doc.pages[0], "8850000000010"));

    const QStringList found = decoded(doc);
    for (const Code& code : kCodes)
        EXPECT_TRUE(found.contains(QString::fromUtf8(code.read)))
            << code.type << "\n" << found.join('\n').toStdString();
}

// ean8-with-check-digit.txt: eight digits of an EAN-8 hold its check digit. The code keeps the narrowest bar
// of the notation's default (0.254 mm) and its quiet zones of 7 modules, at the left of its 40 mm box.
TEST(Barcode, AnEan8WithItsCheckDigitPrintsThatCode)
{
    PipelineSet pipes;
    const Document doc = generate(loadTemplate(templateFile("ean8-with-check-digit.txt"), "ean8"), pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.warnings, QStringList());
    const Page& page = doc.pages[0];
    const TextItem* line = findText(page, "20123451");
    ASSERT_TRUE(line);
    const Bars bars = barsBetween(page, mm(6.35 + 5), mm(6.35 + 20));
    EXPECT_NEAR(bars.left, mm(6.35 + 10 + 7 * 0.254), 0.01);
    EXPECT_NEAR(bars.right, mm(6.35 + 10 + (7 + 67) * 0.254), 0.01);
    EXPECT_NEAR(bars.narrowest, mm(0.254), 0.001);
    EXPECT_NEAR(line->rect.center().x(), (bars.left + bars.right) / 2, 0.01);   // the line stands under the code
    if (!readerAvailable())
        GTEST_SKIP() << "zbarimg and pdftoppm are needed (scripts/setup installs them)";
    EXPECT_EQ(decoded(doc), QStringList({"EAN-8:20123451"}));
}

// barcode-bar-width.txt: a 40 x 20 mm label with a Code 128 of 0.254 mm bars in a box that reaches past the
// label's edge. Its 79 modules make 20 mm of bars after a quiet zone of 10 modules.
TEST(Barcode, BarsHaveTheTemplatesWidthAndTheCodeSitsInItsBox)
{
    PipelineSet pipes;
    const Document label = generate(loadTemplate(templateFile("barcode-bar-width.txt"), "label"), pipes);
    ASSERT_EQ(label.pages.size(), 1u);
    EXPECT_EQ(label.warnings, QStringList());
    Bars bars = barsBetween(label.pages[0], 0, mm(20));
    EXPECT_NEAR(bars.left, mm(5 + 2.54), 0.01);
    EXPECT_NEAR(bars.right, mm(5 + 2.54 + 79 * 0.254), 0.01);
    EXPECT_NEAR(bars.narrowest, mm(0.254), 0.001);
    EXPECT_LT(bars.right + mm(2.54), label.pageSize.width());
    EXPECT_TRUE(pageTexts(label.pages[0]).isEmpty());

    // The same code placed by its box's alignment, narrowed only where the box is too narrow, and a two-width
    // code with its template's ratio of wide to narrow bars.
    struct Case {
        const char* name;
        const char* type;
        const char* options;
        int width;                                      // of the box, thousandths of a millimetre
        double left, right;                             // of the bars, millimetres from the box's left; 0: any
        double narrowest, ratio;                        // millimetres; the widest bar to the narrowest (0: any)
    };
    const double code = 79 * 0.254;
    const Case cases[] = {
        {"centred", "bcCode128", "TextAlignment = taCentered", 40000, (40 - code) / 2, (40 + code) / 2, 0.254, 0},
        {"right", "bcCode128", "TextAlignment = taRightJustified", 40000, 40 - 2.54 - code, 40 - 2.54, 0.254, 0},
        {"narrowed", "bcCode128", "", 20000, 20.0 / 99 * 10, 20.0 / 99 * 89, 20.0 / 99, 0},
        {"too_narrow", "bcCode128", "", 15000, 15.0 / 99 * 10, 15.0 / 99 * 89, 15.0 / 99, 0},
        {"two_widths", "bcCode39", "mmWideBarRatio = 76200", 80000, 0, 0, 0.254, 3},
    };
    QByteArray text = "object rpt: TppReport\n  object title: TppTitleBand\n    mmHeight = 200000\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += QStringLiteral("    object %1: TppBarCode\n      BarCodeType = %2\n      %3\n      Data = 'AB1%4'\n"
                               "      PrintHumanReadable = False\n      mmBarWidth = 254\n      mmLeft = 20000\n"
                               "      mmTop = %5\n      mmWidth = %6\n      mmHeight = 10000\n    end\n")
                    .arg(QLatin1String(cases[i].name), QLatin1String(cases[i].type), QLatin1String(cases[i].options))
                    .arg(i)
                    .arg(i * 30000)
                    .arg(cases[i].width)
                    .toUtf8();
    const Document doc = generate(templateOf(text + "  end\nend\n"), pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const double boxTop = 6.35 + 30.0 * double(i);
        bars = barsBetween(doc.pages[0], mm(boxTop), mm(boxTop + 10));
        const double boxLeft = mm(6.35 + 20);
        if (c.right > 0) {
            EXPECT_NEAR(bars.left, boxLeft + mm(c.left), 0.01);
            EXPECT_NEAR(bars.right, boxLeft + mm(c.right), 0.01);
        }
        EXPECT_NEAR(bars.narrowest, mm(c.narrowest), 0.001);
        if (c.ratio > 0) {
            EXPECT_NEAR(bars.widest / bars.narrowest, c.ratio, 0.001);
        }
    }
    // Bars of 0.2 mm are still read; the warning names the code that was narrowed below that.
    EXPECT_EQ(doc.warnings, QStringList({"Barcode too_narrow is narrowed to fit its box: its narrowest bar is "
                                         "0.15 mm, too narrow to be read reliably"}));
    if (!readerAvailable())
        GTEST_SKIP() << "zbarimg and pdftoppm are needed (scripts/setup installs them)";
    EXPECT_EQ(decoded(label), QStringList({"CODE-128:AB12"}));
    const QStringList found = decoded(doc);
    for (const char* code : {"CODE-128:AB10", "CODE-128:AB11", "CODE-128:AB12", "CODE-39:AB14"})
        EXPECT_TRUE(found.contains(code)) << code << "\n" << found.join('\n').toStdString();
}

// A code turned on its side runs along its box's height from where it starts to be read, the top (or, turned
// the other way, the bottom), its bars across the box's width.
TEST(Barcode, ACodeOnItsSideRunsAlongItsBoxsHeight)
{
    PipelineSet pipes;
    const Document doc = generate(templateOf(R"(object rpt: TppReport
  PrinterSetup.mmMarginLeft = 0
  PrinterSetup.mmMarginTop = 0
  object title: TppTitleBand
    mmHeight = 100000
    object down: TppBarCode
      BarCodeType = bcCode128
      Orientation = orTopToBottom
      Data = 'DOWN1'
      mmLeft = 10000
      mmTop = 10000
      mmWidth = 12000
      mmHeight = 40000
    end
    object up: TppBarCode
      BarCodeType = bcCode128
      Orientation = orBottomToTop
      Data = 'UP123'
      mmLeft = 60000
      mmTop = 10000
      mmWidth = 12000
      mmHeight = 40000
    end
  end
end)"),
                                  pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.warnings, QStringList());
    EXPECT_TRUE(pageTexts(doc.pages[0]).isEmpty());     // no human-readable line on a code turned on its side
    for (const auto& [left, top, bottom] : {std::tuple{10.0, 10 + 2.54, 0.0}, std::tuple{60.0, 0.0, 50 - 2.54}}) {
        double first = 1e9, last = -1e9, thinnest = 1e9;
        for (const PageItem& item : doc.pages[0].items) {
            const auto* box = std::get_if<BoxItem>(&item);
            if (!box || std::abs(box->rect.left() - mm(left)) > 0.01)
                continue;
            EXPECT_NEAR(box->rect.width(), mm(12), 0.01);
            first = std::min(first, box->rect.top());
            last = std::max(last, box->rect.bottom());
            thinnest = std::min(thinnest, box->rect.height());
        }
        EXPECT_NEAR(thinnest, mm(0.254), 0.001);
        if (top > 0) {
            EXPECT_NEAR(first, mm(top), 0.01);
        } else {
            EXPECT_NEAR(last, mm(bottom), 0.01);
        }
    }
    if (!readerAvailable())
        GTEST_SKIP() << "zbarimg and pdftoppm are needed (scripts/setup installs them)";
    QStringList found = decoded(doc);
    found.sort();
    EXPECT_EQ(found, QStringList({"CODE-128:DOWN1", "CODE-128:UP123"}));
}

TEST(Barcode, TemplateOptionsAndDataTheCodeCannotHold)
{
    PipelineSet pipes;
    const Document doc = generate(templateOf(R"(object rpt: TppReport
  object title: TppTitleBand
    mmHeight = 60000
    object plain: TppBarCode
      BarCodeType = bcCode39
      Data = 'NO TEXT'
      PrintHumanReadable = False
      BarColor = clBlue
      mmWidth = 60000
      mmHeight = 15000
    end
    object letters: TppBarCode
      BarCodeType = bcEAN_13
      Data = 'ABC'
      mmTop = 20000
      mmWidth = 60000
      mmHeight = 15000
    end
    object odd: TppBarCode
      BarCodeType = bcMadeUpCode
      Data = 'X1'
      mmTop = 40000
      mmWidth = 60000
      mmHeight = 15000
    end
  end
end)"),
                                  pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& page = doc.pages[0];
    EXPECT_FALSE(findText(page, "*NO TEXT*"));
    int blueBars = 0;
    for (const PageItem& item : page.items)
        if (const auto* box = std::get_if<BoxItem>(&item))
            blueBars += box->fillColor == qRgb(0, 0, 255);
    EXPECT_GT(blueBars, 20);
    // Letters in an EAN print nothing and say why; an unknown type prints as Code 39 and says so.
    ASSERT_EQ(doc.warnings.size(), 2) << doc.warnings.join('\n').toStdString();
    EXPECT_TRUE(doc.warnings.join('\n').contains("Barcode letters cannot show \"ABC\"")) << doc.warnings.join('\n').toStdString();
    EXPECT_TRUE(doc.warnings.join('\n').contains("bcMadeUpCode")) << doc.warnings.join('\n').toStdString();
    EXPECT_TRUE(findText(page, "*X1*"));
}
