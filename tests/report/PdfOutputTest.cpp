/*
 * Generates documents from the shared test templates and writes them with writePdf. Each test
 * writes into its own temporary directory. The files are then checked with external tools: page
 * count, title, page size, embedded fonts and extracted text. The tests also check that a binary
 * template gives the same PDF text as its text form, that landscape paper swaps the page size, and
 * that an unwritable path throws Error.
 */
#include "ReportTestSupport.h"

#include "dfm/BinaryWriter.h"
#include "dfm/Reader.h"
#include "report/Error.h"
#include "report/ReportOutput.h"
#include "support/ExpectThrow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// The fixture gives each test a new QTemporaryDir, which is removed along with its files when the
// test ends. path names files inside it.
class PdfOutput : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// writePdf runs first so that pdfText reads the file this call has just written.
QString pdfOf(const Document& doc, const QString& path)
{
    writePdf(doc, path);
    return pdfText(path);
}

} // namespace

TEST_F(PdfOutput, GroupedListWithPageNumbersAndThaiText)
{
    MemoryCursor data = visits(150);
    PipelineSet pipes;
    pipes.bind("DBPipeline", &data);
    const Document doc = generate(templateOf(kGroupedList), pipes);
    const int pages = int(doc.pages.size());
    const QString text = pdfOf(doc, path("list.pdf"));
    EXPECT_EQ(pdfPageCount(path("list.pdf")), pages);
    const QString info = runTool("pdfinfo", {path("list.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Visits"))) << info.toStdString();
    // 595 by 841 or 842 points is A4 portrait. The pattern also accepts decimals after each size.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))) << info.toStdString();

    // Windows font names print in the Thai families of this system, embedded in the file.
    const QString fonts = runTool("pdffonts", {path("list.pdf")});
    // The space after each family name ends the match. Without it, "Laksaman" would also match the
    // Laksaman-Bold line. The " yes " later on the line must follow the name for the font to count
    // as embedded.
    for (const char* family : {"Loma ", "Laksaman ", "Laksaman-Bold "})             // Tahoma, TH SarabunPSK
        EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\\n%1.* yes ").arg(family))))
            << family << fonts.toStdString();

    // The extracted text separates pages with form feeds, so piece p holds page p+1.
    const QStringList pageTexts = text.split(u'\f');
    for (int p = 0; p < pages; ++p)
        EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages))) << p + 1;
    // The Thai texts are checked through comparable on both sides rather than compared directly.
    const QString plain = comparable(text);
    EXPECT_TRUE(plain.contains(comparable("รายงานสรุปค่ารักษาพยาบาล")));
    EXPECT_TRUE(plain.contains(comparable("บัตรทอง")));
    EXPECT_TRUE(pageTexts[pages - 1].contains("1,138,162.50"));
    EXPECT_TRUE(comparable(pageTexts[pages - 1]).contains(comparable("รวมทั้งหมด")));
    EXPECT_TRUE(text.contains("000001149"));
}

TEST_F(PdfOutput, SubreportAndOnCalcVariable)
{
    ScriptedVisits fixture(3);
    const QString sub = pdfOf(fixture.generate(kVisitItems), path("sub.pdf"));
    for (const char* expected : {"000001001", "01-1", "01-2", "02-3", "-- end of visit --"})
        EXPECT_TRUE(sub.contains(expected)) << expected;
    EXPECT_TRUE(comparable(sub).contains(comparable("รวม 6 ชิ้น")));

    const QString calc = pdfOf(fixture.generate(kOnCalc), path("calc.pdf"));
    // Any whitespace may stand between the visit number and its calculated total in the extracted
    // text.
    EXPECT_TRUE(calc.contains(QRegularExpression("000001002\\s+603.00"))) << calc.toStdString();
}

TEST_F(PdfOutput, BinaryTemplatePrintsTheSame)
{
    MemoryCursor data = visits(40);
    PipelineSet pipes;
    pipes.bind("DBPipeline", &data);
    const QByteArray binary = dfm::writeBinary(dfm::read(QByteArray(kGroupedList)), dfm::StringEncoding::Cp874);
    const QString fromText = pdfOf(generate(templateOf(kGroupedList), pipes), path("text.pdf"));
    const QString fromBinary = pdfOf(generate(loadTemplate(binary, "binary"), pipes), path("binary.pdf"));
    EXPECT_EQ(fromBinary, fromText);
    EXPECT_EQ(pdfPageCount(path("binary.pdf")), pdfPageCount(path("text.pdf")));
}

TEST_F(PdfOutput, LandscapePaperAndUnwritableFile)
{
    // Setting landscape alone is not enough. The paper width and height are also swapped, and the
    // expected size is 842 by 595 points.
    Template t = templateOf(kOnCalc);
    t.page.landscape = true;
    std::swap(t.page.paperWidth, t.page.paperHeight);
    MemoryCursor data = visits(2);
    PipelineSet pipes;
    pipes.bind("DBPipeline", &data);
    const Document doc = generate(t, pipes);
    writePdf(doc, path("wide.pdf"));
    const QString info = runTool("pdfinfo", {path("wide.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))) << info.toStdString();

    // A path inside a folder that does not exist cannot be created, so writePdf throws an Error
    // whose message names the path.
    EXPECT_THROW_MSG(writePdf(doc, "/nonexistent-folder/x.pdf"), Error,
                     "The PDF file \"/nonexistent-folder/x.pdf\" cannot be written");
}
