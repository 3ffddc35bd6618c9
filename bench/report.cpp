// The report engine against hand-drawn output: a template with a group and a detail band over 10,000 rows to a
// PDF file, timed against drawing the same texts at the same positions straight with QPdfWriter in the same
// run. Prints the ratio (the engine's time over the straight drawing's time) and the size of the page model.
#include "report/BandEngine.h"
#include "report/DataPipeline.h"
#include "report/FontChoice.h"
#include "report/ReportOutput.h"
#include "report/TemplateLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

namespace {

// The template in the text form loadTemplate reads: a page header label, a detail band of four
// fields, a page footer and a group that breaks on pttype and sums total in its footer, reset per
// group. Lengths appear to be in thousandths of a millimetre, since the 190000 width equals an A4
// page's 210 mm less the two 10000 margins. Every DataField names a column of makeData's cursor.
const char* const kTemplate = R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  PrinterSetup.PaperName = 'A4'
  PrinterSetup.mmMarginBottom = 10000
  PrinterSetup.mmMarginLeft = 10000
  PrinterSetup.mmMarginRight = 10000
  PrinterSetup.mmMarginTop = 10000
  object ppHeaderBand1: TppHeaderBand
    mmHeight = 8000
    object ppLabel1: TppLabel
      Caption = 'รายการผู้ป่วยนอกตามสิทธิการรักษา'
      Font.Name = 'TH SarabunPSK'
      Font.Size = 16
      Font.Style = [fsBold]
      Transparent = True
      mmHeight = 7000
      mmWidth = 190000
    end
  end
  object ppDetailBand1: TppDetailBand
    mmHeight = 5000
    object ppDBText1: TppDBText
      DataField = 'hn'
      Font.Name = 'Tahoma'
      Font.Size = 9
      Transparent = True
      mmHeight = 4500
      mmWidth = 25000
    end
    object ppDBText2: TppDBText
      DataField = 'name'
      Font.Name = 'TH SarabunPSK'
      Font.Size = 13
      Transparent = True
      mmHeight = 4500
      mmLeft = 26000
      mmWidth = 70000
    end
    object ppDBText3: TppDBText
      DataField = 'vstdate'
      DisplayFormat = 'dd/mm/yyyy'
      Font.Name = 'Tahoma'
      Font.Size = 9
      Transparent = True
      mmHeight = 4500
      mmLeft = 98000
      mmWidth = 25000
    end
    object ppDBText4: TppDBText
      DataField = 'total'
      DisplayFormat = '#,##0.00'
      Font.Name = 'Tahoma'
      Font.Size = 9
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 4500
      mmLeft = 150000
      mmWidth = 40000
    end
  end
  object ppFooterBand1: TppFooterBand
    mmHeight = 6000
    object ppSystemVariable1: TppSystemVariable
      VarType = vtPageSetDesc
      Font.Name = 'Tahoma'
      Font.Size = 8
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 4000
      mmLeft = 140000
      mmWidth = 50000
    end
  end
  object ppGroup1: TppGroup
    BreakName = 'pttype'
    DataPipelineName = 'DBPipeline'
    object ppGroupHeaderBand1: TppGroupHeaderBand
      mmHeight = 6000
      object ppDBText5: TppDBText
        DataField = 'pttype_name'
        Font.Name = 'TH SarabunPSK'
        Font.Size = 14
        Font.Style = [fsBold]
        Transparent = True
        mmHeight = 5500
        mmWidth = 100000
      end
    end
    object ppGroupFooterBand1: TppGroupFooterBand
      mmHeight = 6000
      object ppDBCalc1: TppDBCalc
        DataField = 'total'
        DisplayFormat = '#,##0.00'
        ResetGroup = ppGroup1
        Font.Name = 'Tahoma'
        Font.Size = 9
        Font.Style = [fsBold]
        TextAlignment = taRightJustified
        Transparent = True
        mmHeight = 4500
        mmLeft = 150000
        mmWidth = 40000
      end
    end
  end
end
)";

// The number of generated rows; it is also the figure printed in the report line.
constexpr int kRows = 10000;

report::MemoryCursor makeData()
{
    // Pairs of pttype code and its name; one pair is chosen for each block of rows.
    static const char* const rights[][2] = {
        {"10", "ชำระเงินเอง"}, {"20", "ข้าราชการ"}, {"30", "บัตรทองไม่มี ท."}, {"40", "ประกันสังคม"}};
    static const char* const names[] = {"นายสมชาย ใจดี", "นางสาวมาลี ศรีสุข", "เด็กชายวีระ กล้าหาญ",
                                        "นางบุญมา ทองคำ"};
    std::vector<QVariantList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // The integer division splits the rows into four runs of 2500 in pttype order, so the
        // group on pttype breaks exactly four times. For example, i = 7499 gives 29996 / 10000 =
        // 2, and i = 7500 gives 3.
        const int right = i * 4 / kRows;
        // The hn is padded to nine digits (i = 0 gives "000100000"). The total runs from 50.25 to
        // 10050.00 in a cycle of 200 rows, and the visit date cycles through 365 consecutive days.
        rows.push_back({QStringLiteral("%1").arg(100000 + i, 9, 10, QLatin1Char('0')),
                        QString::fromUtf8(names[i % 4]), QString::fromLatin1(rights[right][0]),
                        QString::fromUtf8(rights[right][1]), 50.25 * (i % 200 + 1),
                        QDate(2024, 1, 1).addDays(i % 365)});
    }
    // The column names must follow the order of the values in each row.
    return report::MemoryCursor({"hn", "name", "pttype", "pttype_name", "total", "vstdate"}, std::move(rows));
}

// The texts of the document drawn straight on a QPdfWriter: fonts set when they change, each text at its place.
void drawStraight(const report::Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(report::pageLayout(doc));
    QPainter painter(&writer);
    // Converts the items' coordinates, taken as 72 to the inch, to the writer's device units; at a
    // 1200 dpi resolution the factor is about 16.67.
    const double scale = writer.resolution() / 72.0;
    // Builds the fonts once, in the order of doc.fonts, so that a text item's font index selects
    // its QFont directly.
    std::vector<QFont> fonts;
    for (const report::FontSpec& spec : doc.fonts) {
        QFont f(spec.family);
        f.setPointSizeF(spec.size);
        f.setBold(spec.bold);
        fonts.push_back(f);
    }
    // Starting at -1 makes the first text always set its font; after that setFont runs only when
    // the index changes.
    int current = -1;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        // The writer already opens with one page, so a new page is started only before each later
        // page.
        if (p > 0)
            writer.newPage();
        for (const report::PageItem& item : doc.pages[p].items) {
            // Only text items are drawn; any other kind of page item is skipped, so the straight
            // side draws less than writePdf may.
            const auto* t = std::get_if<report::TextItem>(&item);
            if (!t)
                continue;
            if (t->font != current) {
                current = t->font;
                painter.setFont(fonts[size_t(current)]);
            }
            const QRectF r(t->rect.x() * scale, t->rect.y() * scale, t->rect.width() * scale,
                           t->rect.height() * scale);
            // Keeps the item's own alignment flags, adds top alignment, and draws on one line
            // without clipping to the rectangle.
            painter.drawText(r, t->flags | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, t->text);
        }
    }
}

// Bytes the heap holds at the moment.
double heapKilobytes()
{
    // mallinfo2's uordblks counts the bytes in allocated heap chunks; dividing by 1024 gives KiB.
    return double(mallinfo2().uordblks) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform when none is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Called before any document is generated or drawn, so both sides use the same font setup.
    report::installFontSubstitutes();
    QTemporaryDir dir;
    // The baseline is taken before the rows are made, so dataKb counts only the cursor's rows.
    const double heapEmpty = heapKilobytes();
    report::MemoryCursor data = makeData();
    const double dataKb = heapKilobytes() - heapEmpty;
    report::PipelineSet pipes;
    pipes.bind("DBPipeline", &data);
    const QByteArray templateText(kTemplate);

    // Warm-up: fonts, glyph caches and the PDF engine's first use are paid once, for both sides.
    report::Document doc = report::generate(report::loadTemplate(templateText, "bench"), pipes);
    report::writePdf(doc, dir.filePath("warm.pdf"));
    drawStraight(doc, dir.filePath("warm-straight.pdf"));

    // -1 means there is no time yet, so the first round's value is taken as it is.
    qint64 bestEngine = -1, bestGenerate = -1, bestStraight = -1;
    double heapBefore = 0, heapWithPages = 0;
    for (int round = 0; round < 3; ++round) {
        // Frees the previous round's pages before the heap is read, so their memory is not counted
        // in the growth.
        doc = report::Document();
        heapBefore = heapKilobytes();
        QElapsedTimer timer;
        timer.start();
        // The engine's time covers parsing the template as well as generating the pages.
        doc = report::generate(report::loadTemplate(templateText, "bench"), pipes);
        const qint64 generated = timer.nsecsElapsed();
        heapWithPages = heapKilobytes();
        report::writePdf(doc, dir.filePath("engine.pdf"));
        // Read without a restart, so this time includes generation and the PDF writing together.
        const qint64 engine = timer.nsecsElapsed();

        // Restarted so that the straight drawing is timed alone, on the document just generated.
        timer.restart();
        drawStraight(doc, dir.filePath("straight.pdf"));
        const qint64 straight = timer.nsecsElapsed();

        bestEngine = bestEngine < 0 ? engine : std::min(bestEngine, engine);
        bestGenerate = bestGenerate < 0 ? generated : std::min(bestGenerate, generated);
        bestStraight = bestStraight < 0 ? straight : std::min(bestStraight, straight);
    }

    // The model size is an estimate: each item counted at sizeof(PageItem) plus the UTF-16 bytes
    // of its text; other heap blocks the pages own are not included.
    size_t items = 0, textBytes = 0;
    for (const report::Page& page : doc.pages) {
        items += page.items.size();
        for (const report::PageItem& item : page.items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                textBytes += size_t(t->text.size()) * sizeof(QChar);
    }
    const double modelKb = double(items * sizeof(report::PageItem) + textBytes) / 1024.0;
    std::printf("report: %d rows, %zu pages, %zu page items\n", kRows, doc.pages.size(), items);
    std::printf("template to PDF through the engine:   %8.1f ms (pages made in %.1f ms)\n", bestEngine / 1e6,
                bestGenerate / 1e6);
    std::printf("same texts drawn straight on QPdfWriter: %6.1f ms\n", bestStraight / 1e6);
    // A value above 1 means the engine took longer than the straight drawing.
    std::printf("ratio engine / straight: %.2f (goal: at most 1.2)\n", double(bestEngine) / double(bestStraight));
    std::printf("memory: the rows take %.0f KiB; making the pages added %.0f KiB to the heap, the page model's "
                "items and texts being about %.0f KiB\n",
                dataKb, heapWithPages - heapBefore, modelKb);
    // Both sizes are those of the files written in the last round.
    std::printf("PDF sizes: engine %lld KiB, straight %lld KiB\n",
                QFileInfo(dir.filePath("engine.pdf")).size() / 1024,
                QFileInfo(dir.filePath("straight.pdf")).size() / 1024);
    return 0;
}
