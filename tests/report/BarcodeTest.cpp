// Barcodes as report templates hold them, printed to PDF and read back by an independent barcode reader.
#include "ReportTestSupport.h"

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

// A UPC-A comes back from the reader as the EAN-13 it is a part of.
const Code kCodes[] = {
    {"bcCode39", "QUILL-123", "CODE-39:QUILL-123"},
    {"bcCode128", "HN 000123 ab", "CODE-128:HN 000123 ab"},
    {"bcEAN_13", "885000000001", "EAN-13:8850000000010"},
    {"bcEAN_8", "1234567", "EAN-8:12345670"},
    {"bcUPC_A", "03600029145", "EAN-13:0036000291452"},
    {"bcInt2of5", "12345678", "I2/5:12345678"},
    {"bcCodabar", "A40156B", "Codabar:A40156B"},
    {"bcQRCode", "HN 000123 ผู้ป่วยนอก", "QR-Code:HN 000123 ผู้ป่วยนอก"},
};

// One barcode to a band, each far enough from the next for the reader to tell them apart.
QByteArray templateOfCodes()
{
    QByteArray text = "object rpt: TppReport\n  object title: TppTitleBand\n    mmHeight = 260000\n";
    int top = 5000;
    int n = 0;
    for (const Code& code : kCodes) {
        const bool qr = QByteArray(code.type) == "bcQRCode";
        text += QStringLiteral("    object code%1: %2\n      BarCodeType = %3\n      Data = '%4'\n"
                               "      mmLeft = 20000\n      mmTop = %5\n      mmWidth = %6\n      mmHeight = %7\n"
                               "    end\n")
                    .arg(n++)
                    .arg(qr ? "Tpp2DBarCode" : "TppBarCode", code.type, QString::fromUtf8(code.data))
                    .arg(top)
                    .arg(qr ? 30000 : 70000)
                    .arg(qr ? 30000 : 18000)
                    .toUtf8();
        top += qr ? 40000 : 30000;
    }
    return text + "  end\nend\n";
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

    QTemporaryDir dir;
    writePdf(doc, dir.filePath("codes.pdf"));
    QProcess render;
    render.start("pdftoppm", {"-r", "300", "-gray", "-png", dir.filePath("codes.pdf"), dir.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QStringList images = QDir(dir.path()).entryList({"page*.png"});
    ASSERT_EQ(images.size(), 1);
    const QString read = runTool("zbarimg", {"--quiet", dir.filePath(images[0])});
    const QStringList found = read.split(u'\n', Qt::SkipEmptyParts);
    for (const Code& code : kCodes)
        EXPECT_TRUE(found.contains(QString::fromUtf8(code.read))) << code.type << "\n" << read.toStdString();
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
