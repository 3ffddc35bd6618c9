/*
 * Tests the band report engine on templates built by the reporttest helpers. Each test binds
 * in-memory cursors under the pipeline name DBPipeline, generates a Document and checks its texts,
 * positions, page breaks, warnings and script effects. StubScripts stands in for a script
 * language: it maps program names to lambdas that get a ReportScope for reading fields and setting
 * component properties. Template positions are thousandths of a millimetre, and the mm helper
 * converts them to the document's points.
 */
#include "ReportTestSupport.h"

#include "base/Clock.h"
#include "report/Error.h"
#include "report/TextMetrics.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Template units are thousandths of a millimetre: a width of 60000 compares with mm(60). A
// millimetre count is therefore multiplied by 1000 before toPoints.
double mm(double millimetres)
{
    return toPoints(millimetres * 1000);
}

// Templates read their data through the pipeline named DBPipeline. A null scripts argument means
// no script language is connected.
Document run(const Template& t, Cursor& data, ScriptHost* scripts = nullptr)
{
    PipelineSet pipes;
    pipes.bind(QStringLiteral("DBPipeline"), &data);
    return generate(t, pipes, scripts);
}

// All pages' texts in page order, as one list.
QStringList texts(const Document& doc)
{
    QStringList all;
    for (const QStringList& page : pageTexts(doc))
        all += page;
    return all;
}

// The texts of one component across all pages, by its left edge.
QStringList column(const Document& doc, double left)
{
    QStringList out;
    // Items are matched by left edge within 0.01 points, since positions come from floating-point
    // conversions.
    for (const Page& page : doc.pages)
        for (const PageItem& item : page.items)
            if (const auto* t = std::get_if<TextItem>(&item); t && qAbs(t->rect.left() - left) < 0.01)
                out << t->text;
    return out;
}

} // namespace

TEST(BandEngine, GroupedListPrintsBandsInOrderWithTotals)
{
    // From the expected texts, row i has HN 1000 + i, total 100.5 × (i + 1) and visit date i + 1
    // January 2024. The seven rows fall into three rights of 3, 2 and 2.
    MemoryCursor data = visits(7);
    const Document doc = run(templateOf(kGroupedList), data);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(pageTexts(doc)[0],
              QStringList({"HN", "รายงานสรุปค่ารักษาพยาบาล",
                           "ชำระเงินเอง", "000001000", "100.50", "01/01/2024", "000001001", "201.00", "02/01/2024",
                           "000001002", "301.50", "03/01/2024", "603.00", "3",
                           "ข้าราชการ", "000001003", "402.00", "04/01/2024", "000001004", "502.50", "05/01/2024",
                           "904.50", "2",
                           "บัตรทอง", "000001005", "603.00", "06/01/2024", "000001006", "703.50", "07/01/2024",
                           "1,306.50", "2",
                           "รวมทั้งหมด", "2,814.00", "Page 1 of 1"}));
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
    EXPECT_EQ(doc.title, "Visits");
    // A4 in points.
    EXPECT_EQ(doc.pageSize.toSize(), QSize(595, 842));

    // Positions: the header at the top margin, the title below it, the rows one band height apart, the page
    // footer at the bottom margin; the total right-aligned in its frame.
    const Page& page = doc.pages[0];
    EXPECT_DOUBLE_EQ(findText(page, "HN")->rect.top(), mm(10 + 1));
    EXPECT_DOUBLE_EQ(findText(page, "รายงานสรุปค่ารักษาพยาบาล")->rect.top(), mm(10 + 8));
    EXPECT_EQ(findText(page, "รายงานสรุปค่ารักษาพยาบาล")->flags, int(Qt::AlignHCenter));
    EXPECT_DOUBLE_EQ(findText(page, "000001001")->rect.top() - findText(page, "000001000")->rect.top(), mm(6));
    const TextItem* groupTotal = findText(page, "603.00");
    // The first group's total sits below the 10 mm margin, the 8 mm page header, the 12 mm title,
    // the 7 mm group header and three 6 mm rows. It is 40 by 5 mm at 100 mm from the left margin.
    EXPECT_EQ(groupTotal->rect, QRectF(mm(10 + 100), mm(10 + 8 + 12 + 7 + 3 * 6), mm(40), mm(5)));
    EXPECT_EQ(groupTotal->flags, int(Qt::AlignRight));
    // The page footer's text sits 2 mm into the 8 mm footer band, which ends at the 10 mm bottom
    // margin.
    EXPECT_DOUBLE_EQ(findText(page, "Page 1 of 1")->rect.top(), mm(297 - 10 - 8 + 2));
    EXPECT_EQ(doc.fonts[size_t(findText(page, "ชำระเงินเอง")->font)],
              (FontSpec{"TH SarabunPSK", 14, true, false, false, false}));
}

TEST(BandEngine, LongListBreaksPagesAndCountsThem)
{
    // Every page starts with the header and ends with its own page count. Only the first page has
    // the title, only the last has the grand total, and nothing passes 287 mm.
    MemoryCursor data = visits(150);
    const Document doc = run(templateOf(kGroupedList), data);
    const int pages = int(doc.pages.size());
    ASSERT_GT(pages, 3);
    QStringList hns;
    for (int p = 0; p < pages; ++p) {
        const QStringList t = pageTexts(doc)[size_t(p)];
        EXPECT_EQ(t.first(), "HN") << "page " << p + 1;
        EXPECT_EQ(t.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
        EXPECT_EQ(t.contains("รายงานสรุปค่ารักษาพยาบาล"), p == 0);
        EXPECT_EQ(t.contains("รวมทั้งหมด"), p == pages - 1);
        for (const PageItem& item : doc.pages[size_t(p)].items)
            EXPECT_LE(itemBottom(item), mm(297 - 10) + 1e-6);
    }
    for (const QString& t : texts(doc))
        if (t.startsWith("0000"))
            hns << t;
    ASSERT_EQ(hns.size(), 150);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(hns[i], QStringLiteral("%1").arg(1000 + i, 9, 10, QLatin1Char('0')));
    EXPECT_EQ(column(doc, mm(10 + 150)), QStringList({"50", "50", "50"}));   // the group counts
    // 100.5 × (150 × 151 / 2) = 100.5 × 11325 = 1,138,162.5.
    EXPECT_TRUE(texts(doc).contains("1,138,162.50"));   // 100.5 * (1 + ... + 150)
}

TEST(BandEngine, GroupPageOptions)
{
    // Body per page: 297 - 2 * 10 margins - 8 header - 8 footer = 261 mm; a group of 20 rows is 7 + 120 + 7 mm.
    struct Case {
        const char* name;
        std::function<void(Group&)> set;
        int rows;
        std::vector<QStringList> firstTextsOfPages;     // the texts after the page header
    };
    // The 60 rows form groups of 20, so the second group starts at row 20. On page one, the 12 mm
    // title and the first 134 mm group leave 115 mm of the 261 mm body. The next 134 mm group does
    // not fit, so keep-together moves it; without it the group starts on page one and page two
    // begins mid-group.
    const Case cases[] = {
        {"each group on a new page", [](Group& g) { g.newPage = true; }, 7,
         {{"รายงานสรุปค่ารักษาพยาบาล", "ชำระเงินเอง"}, {"ข้าราชการ", "000001003"}, {"บัตรทอง", "000001005"}}},
        {"a group that does not fit starts the next page", [](Group& g) { g.keepTogether = true; }, 60,
         {{"รายงานสรุปค่ารักษาพยาบาล", "ชำระเงินเอง"}, {"ข้าราชการ", "000001020"}, {"บัตรทอง", "000001040"}}},
        {"without keep-together the group starts on the same page", [](Group&) {}, 60,
         {{"รายงานสรุปค่ารักษาพยาบาล", "ชำระเงินเอง"}, {"000001038", "3,919.50"}}},
        {"the group header is printed again where the group continues",
         [](Group& g) { g.reprintOnSubsequentPage = true; }, 150,
         {{"รายงานสรุปค่ารักษาพยาบาล", "ชำระเงินเอง"}, {"ชำระเงินเอง", "000001040"}}},
    };
    for (const Case& c : cases) {
        Template t = templateOf(kGroupedList);
        c.set(t.sections[0].groups[0]);
        MemoryCursor data = visits(c.rows);
        const Document doc = run(t, data);
        ASSERT_GE(doc.pages.size(), c.firstTextsOfPages.size()) << c.name;
        for (size_t p = 0; p < c.firstTextsOfPages.size(); ++p)
            EXPECT_EQ(pageTexts(doc)[p].mid(1, 2), c.firstTextsOfPages[p]) << c.name << ", page " << p + 1;
    }
}

TEST(BandEngine, SubreportPrintsLinkPipelineInsideItsBand)
{
    ScriptedVisits fixture(4);
    const Document doc = fixture.generate(kVisitItems);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(pageTexts(doc)[0],
              QStringList({"000001000", "00-1", "1", "รวม 1 ชิ้น", "-- end of visit --",
                           "000001001", "01-1", "1", "01-2", "2", "รวม 3 ชิ้น", "-- end of visit --",
                           "000001002", "02-1", "1", "02-2", "2", "02-3", "3", "รวม 6 ชิ้น", "-- end of visit --",
                           "000001003", "03-1", "1", "รวม 1 ชิ้น", "-- end of visit --"}));
    const Page& page = doc.pages[0];
    // The subreport's rows start at its own position; the label below moves down by what the subreport grew
    // (two rows of 5 mm instead of its 5 mm), and the next visit follows the grown band.
    EXPECT_DOUBLE_EQ(findText(page, "01-1")->rect.left(), mm(10 + 10));
    EXPECT_DOUBLE_EQ(findText(page, "01-1")->rect.top() - findText(page, "000001001")->rect.top(), mm(6));
    const QStringList all = pageTexts(doc)[0];
    // seen counts the end labels so the second visit's is taken. Its offset from that visit's HN
    // shows how far the subreport grew the band.
    double endOfSecond = 0;
    int seen = 0;
    for (const PageItem& item : page.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->text == "-- end of visit --" && ++seen == 2)
            endOfSecond = t->rect.top();
    EXPECT_DOUBLE_EQ(endOfSecond - findText(page, "000001001")->rect.top(), mm(12 + 15 - 5));
    EXPECT_DOUBLE_EQ(findText(page, "000001002")->rect.top() - findText(page, "000001001")->rect.top(),
                     mm(12 + 10 + 4));
    // The detail band's BeforePrint runs once per visit.
    EXPECT_EQ(fixture.scripts.runs.count("Detail.BeforePrint"), 4);
}

TEST(BandEngine, OnCalcVariable)
{
    ScriptedVisits fixture(3);
    const Document doc = fixture.generate(kOnCalc);
    // The variable doubles each row's total: 100.5 × 2 = 201.00. This template's left margin is
    // 6.35 mm.
    EXPECT_EQ(column(doc, mm(6.35 + 50)), QStringList({"201.00", "402.00", "603.00"}));
    const StubScripts& scripts = fixture.scripts;
    EXPECT_EQ(scripts.runs, QStringList({"Doubled.OnCalc", "Doubled.OnCalc", "Doubled.OnCalc"}));
    // The script host is begun and ended once per report, not once per row.
    EXPECT_EQ(scripts.begun, 1);
    EXPECT_EQ(scripts.ended, 1);
    ASSERT_EQ(scripts.programs().size(), 1u);
    EXPECT_EQ(scripts.programs()[0].source,
              "procedure DoubledOnCalc(var Value: Variant);\r\nbegin\r\n  Value := DBPipeline['total'] * 2;\r\nend;");

    // Without a script language the variable keeps its empty value, and the preview says why.
    const Document plain = generate(templateOf(kOnCalc), fixture.pipes);
    EXPECT_EQ(column(plain, mm(6.35 + 50)), QStringList({"0.00", "0.00", "0.00"}));
    EXPECT_EQ(plain.warnings,
              QStringList({"The event programs of the template were not run: no script language is connected"}));
}

TEST(BandEngine, EventsChangeWhatPrints)
{
    Template t = templateOf(kGroupedList);
    // The StubScripts entries below are looked up by program name, so the program source here is
    // only a placeholder.
    auto program = [&](const char* component, const char* event, const char* name) {
        t.programs.push_back({component, event, name, "..."});
    };
    program("Report", "BeforePrint", "ReportBeforePrint");
    program("Total", "OnGetText", "TotalOnGetText");
    program("VisitDate", "OnPrint", "VisitDateOnPrint");
    program("GroupRight", "BeforeGroupBreak", "GroupBreak");
    int beforePrint = 0;
    QStringList breaks;
    StubScripts scripts;
    scripts.on("ReportBeforePrint", [&](ReportScope& scope, QVariantList&) {
        ++beforePrint;
        scope.setProperty("TitleLabel", "Caption", "โรงพยาบาลทดสอบ");
        scope.setProperty("ppLabel2", "Font.Size", 12);
        // Component names are matched without regard to case: Titlelabel finds TitleLabel. Field
        // and pipeline names are matched the same way below.
        EXPECT_EQ(scope.property("Titlelabel", "Caption"), QVariant("โรงพยาบาลทดสอบ"));
    });
    scripts.on("TotalOnGetText", [](ReportScope&, QVariantList& args) { args[0] = args[0].toString() + " ฿"; });
    scripts.on("VisitDateOnPrint", [](ReportScope& scope, QVariantList&) {
        // The date prints only for totals above 250, so the first two visits print no date.
        scope.setProperty("VisitDate", "Visible", scope.fieldValue("dbpipeline", "TOTAL").toDouble() > 250);
    });
    scripts.on("GroupBreak", [&](ReportScope& scope, QVariantList&) {
        // The group's own last row, its total so far, and what its components show.
        breaks << scope.fieldValue("DBPipeline", "pttype").toString() + u' '
                      + scope.property("GroupTotal", "Value").toString() + u' '
                      + scope.property("Total", "Text").toString();
    });
    MemoryCursor data = visits(4);
    const Document doc = run(t, data, &scripts);
    EXPECT_EQ(pageTexts(doc)[0],
              QStringList({"HN", "โรงพยาบาลทดสอบ", "ชำระเงินเอง", "000001000", "100.50 ฿", "000001001", "201.00 ฿",
                           "301.50", "2", "ข้าราชการ", "000001002", "301.50 ฿", "03/01/2024", "301.50", "1", "บัตรทอง",
                           "000001003", "402.00 ฿", "04/01/2024", "402.00", "1", "รวมทั้งหมด", "1,005.00",
                           "Page 1 of 1"}));
    EXPECT_EQ(beforePrint, 1);
    EXPECT_EQ(breaks, QStringList({"10 301.5 201.00", "20 301.5 301.50", "30 402 402.00"}));
    // The font-size change made by BeforePrint shows on the HN header text.
    EXPECT_EQ(doc.fonts[size_t(findText(doc.pages[0], "HN")->font)].size, 12);
}

TEST(BandEngine, ScriptErrorsStopTheReportWithTheirPlace)
{
    Template t = templateOf(kGroupedList, "ใบสรุป");
    t.programs.push_back({"Total", "OnGetText", "TotalOnGetText", "..."});
    StubScripts scripts;
    scripts.on("TotalOnGetText", [](ReportScope&, QVariantList&) { throw std::runtime_error("Division by zero"); });
    MemoryCursor data = visits(3);
    // The error names the report and the component.event that failed. The script host is still
    // ended once.
    EXPECT_THROW_MSG(run(t, data, &scripts), Error, "Report \"ใบสรุป\", Total.OnGetText: Division by zero");
    EXPECT_EQ(scripts.ended, 1);

    StubScripts unknownField;
    t.programs.back().name = "AskField";
    // An unknown field asked for by a script stops the report. The same fault in a template
    // component only warns, as the next test shows.
    unknownField.on("AskField", [](ReportScope& scope, QVariantList&) { scope.fieldValue("DBPipeline", "nosuch"); });
    EXPECT_THROW_MSG(run(t, data, &unknownField), Error,
                     "Report \"ใบสรุป\", Total.OnGetText: Pipeline DBPipeline has no field nosuch");
}

TEST(BandEngine, WarnsOfWhatItCannotPrint)
{
    Template t = templateOf(kGroupedList);
    t.sections[0].detail->components[0].field = "no_such_field";
    t.programs.push_back({"Nobody", "OnPrint", "NobodyOnPrint", "..."});
    StubScripts scripts;
    MemoryCursor data = visits(2);
    Document doc = run(t, data, &scripts);
    // A program for a missing component is skipped and an unbound field warns, but the report is
    // still produced.
    EXPECT_EQ(doc.warnings, QStringList({"Event program NobodyOnPrint is for Nobody, which the template does not have; "
                                         "it was skipped",
                                         "Pipeline DBPipeline has no field no_such_field"}));
    PipelineSet none;
    // With no cursor bound, the detail band prints once with empty texts, so the third text is "".
    doc = generate(templateOf(kGroupedList), none);
    EXPECT_EQ(doc.warnings, QStringList({"Pipeline DBPipeline is not bound to any data; its detail band printed once",
                                         "Pipeline DBPipeline is not bound to any data"}));
    EXPECT_EQ(pageTexts(doc)[0].mid(0, 3), QStringList({"HN", "รายงานสรุปค่ารักษาพยาบาล", ""}));
}

TEST(BandEngine, StretchingMemoWrapsThaiAndBreaksBetweenLines)
{
    Template t = templateOf(kGroupedList);
    Band& detail = *t.sections[0].detail;
    // A dynamic band with a stretching memo lets 120 long lines wrap and run across pages.
    detail.dynamic = true;
    Component memo;
    memo.kind = ComponentKind::Memo;
    memo.name = "Note";
    memo.stretch = true;
    memo.font = FontSpec{"TH SarabunPSK", 14};
    memo.left = 0;
    memo.top = 6000;
    memo.width = 60000;
    memo.height = 5000;
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("บรรทัดที่ %1 ผู้ป่วยได้รับการตรวจรักษาและให้คำแนะนำเรื่องการรับประทานยา").arg(i);
    memo.text = lines.join(u'\n');
    detail.components.push_back(memo);
    MemoryCursor data = visits(1);
    const Document doc = run(t, data);
    ASSERT_GT(doc.pages.size(), 1u);
    TextMetrics metrics;
    QStringList printed;
    for (const Page& page : doc.pages) {
        for (const PageItem& item : page.items) {
            const auto* text = std::get_if<TextItem>(&item);
            // Only the memo's texts are kept: those at 10 mm from the left and 60 mm wide.
            if (!text || text->rect.left() != mm(10) || qAbs(text->rect.width() - mm(60)) > 0.01)
                continue;
            EXPECT_LE(metrics.width(text->text, memo.font), mm(60) + 0.01) << text->text.toStdString();
            EXPECT_LE(text->rect.bottom(), mm(297 - 10 - 8) + 1e-6);
            printed << text->text;
        }
    }
    // Every character in order, no line lost or doubled at the page breaks.
    const QRegularExpression blanks("\\s+");
    // Whitespace is removed on both sides because wrapping may drop or add blanks at the breaks.
    EXPECT_EQ(printed.join(QString()).remove(blanks), QString(memo.text).remove(blanks));
    EXPECT_GT(printed.size(), 120);                     // the long lines wrapped
}

TEST(BandEngine, TwoPassesGiveScriptsThePageCount)
{
    Template t = templateOf(kGroupedList);
    // With two passes, the page count is known while the printed pages are made, yet
    // Report.BeforePrint still runs only once.
    t.twoPass = true;
    t.programs.push_back({"Report", "BeforePrint", "ReportBeforePrint", "..."});
    t.programs.push_back({"GrandLabel", "OnGetText", "GrandLabelOnGetText", "..."});
    int beforePrint = 0;
    StubScripts scripts;
    scripts.on("ReportBeforePrint", [&](ReportScope&, QVariantList&) { ++beforePrint; });
    scripts.on("GrandLabelOnGetText", [](ReportScope& scope, QVariantList& args) {
        args[0] = QStringLiteral("%1 (%2 pages)").arg(args[0].toString()).arg(scope.property("Report", "PageCount").toInt());
    });
    MemoryCursor data = visits(150);
    const Document doc = run(t, data, &scripts);
    EXPECT_TRUE(pageTexts(doc).back().contains(QStringLiteral("รวมทั้งหมด (%1 pages)").arg(doc.pages.size())));
    EXPECT_EQ(beforePrint, 1);
}

TEST(BandEngine, PrintDateTimeIsTheClocksTime)
{
    const base::ClockOverride clock(QDateTime(QDate(2024, 2, 5), QTime(13, 45, 10)));
    Template t = templateOf(kGroupedList);
    Component& footerText = t.sections[0].footer->components[0];
    footerText.systemValue = SystemValue::PrintDateTime;
    // In display formats, nn is minutes and mm is month.
    footerText.displayFormat = "dd/mm/yyyy hh:nn";
    MemoryCursor data = visits(1);
    EXPECT_EQ(pageTexts(run(t, data))[0].last(), "05/02/2024 13:45");
}

TEST(BandEngine, LinesShapesImagesAndFramesFollowTheirBand)
{
    Template t = templateOf(kOnCalc);
    Band& detail = *t.sections[0].detail;
    detail.dynamic = true;
    auto add = [&](ComponentKind kind, int left, int top, int width, int height) -> Component& {
        Component c;
        c.kind = kind;
        c.name = QStringLiteral("c%1").arg(detail.components.size());
        c.left = left;
        c.top = top;
        c.width = width;
        c.height = height;
        detail.components.push_back(c);
        return detail.components.back();
    };
    Component& frame = add(ComponentKind::Shape, 0, 0, 100000, 6000);
    frame.stretchWithParent = true;
    frame.brushColor = 0;
    Component& rule = add(ComponentKind::Line, 0, 0, 50000, 6000);
    rule.parentWidth = true;
    rule.linePosition = LinePosition::Bottom;
    rule.pen.width = 1;
    Component& memo = add(ComponentKind::Memo, 100000, 0, 40000, 5000);
    memo.text = "one\ntwo\nthree";
    memo.stretch = true;
    memo.background = qRgb(255, 255, 0);
    memo.border.left = memo.border.right = true;
    Component& logo = add(ComponentKind::Image, 150000, 0, 20000, 5000);
    logo.picture = QImage(40, 20, QImage::Format_RGB32);
    logo.pictureStretch = logo.keepAspectRatio = logo.pictureCenter = true;
    MemoryCursor data = visits(1);
    const Document doc = run(t, data);
    const Page& page = doc.pages[0];
    const double top = mm(6.35);
    const double lineHeight = TextMetrics().lineHeight(memo.font);
    // The band grows to the memo's three lines whenever they are taller than its 6 mm.
    const double bandHeight = std::max(mm(6), 3 * lineHeight);

    std::vector<const BoxItem*> boxes;
    std::vector<const LineItem*> lines;
    const ImageItem* image = nullptr;
    for (const PageItem& item : page.items) {
        if (const auto* b = std::get_if<BoxItem>(&item))
            boxes.push_back(b);
        if (const auto* l = std::get_if<LineItem>(&item))
            lines.push_back(l);
        if (const auto* i = std::get_if<ImageItem>(&item))
            image = i;
    }
    ASSERT_EQ(boxes.size(), 2u);
    // The frame stretches with its parent, so it takes the grown band height.
    EXPECT_EQ(boxes[0]->rect, QRectF(mm(6.35), top, mm(100), bandHeight));   // the frame grew with the band
    EXPECT_EQ(boxes[1]->fillColor, qRgb(255, 255, 0));                       // the memo's background, as tall
    EXPECT_DOUBLE_EQ(boxes[1]->rect.height(), 3 * lineHeight);                // as its three lines
    ASSERT_EQ(lines.size(), 3u);
    // With parentWidth the rule spans the page body, 210 − 2 × 6.35 mm. Set at the band bottom, it
    // is drawn half its 1-point pen inside.
    EXPECT_EQ(lines[0]->line, QLineF(mm(6.35), top + mm(6) - 0.5, mm(6.35) + mm(210 - 2 * 6.35),
                                     top + mm(6) - 0.5));                     // the rule spans the page body
    EXPECT_EQ(lines[1]->line, QLineF(mm(106.35), top, mm(106.35), top + 3 * lineHeight));   // memo frame, left
    ASSERT_NE(image, nullptr);
    // The 40 × 20 picture is scaled to fit 5 mm high, giving 10 × 5 mm. Centring it in the 20 mm
    // frame offsets it by (20 − 10) / 2 = 5 mm, and the clip stays the whole frame.
    EXPECT_EQ(image->target, QRectF(mm(6.35 + 150 + 5), top, mm(10), mm(5)));   // 2:1, centred in 20 x 5 mm
    EXPECT_EQ(image->clip, QRectF(mm(6.35 + 150), top, mm(20), mm(5)));
    // Drawing order is the template's: the frame after the two texts before it, before the memo's texts.
    EXPECT_EQ(std::get_if<BoxItem>(&page.items[2]), boxes[0]);
}

TEST(BandEngine, CalcTypesResetPerGroupAndImagesFromFields)
{
    Template t = templateOf(kGroupedList);
    Band& footer = *t.sections[0].groups[0].footer;
    // The copied Sum component is reset per group. The copies differ only in calculation type and
    // left edge: Min at 20 mm, Max at 80 mm and Average at 60 mm.
    Component total = footer.components[0];             // Sum, reset by the group
    const std::pair<CalcType, int> calcs[] = {{CalcType::Min, 20000}, {CalcType::Max, 80000},
                                               {CalcType::Average, 60000}};
    for (const auto& [type, left] : calcs) {
        Component c = total;
        c.name = QStringLiteral("calc%1").arg(left);
        c.calcType = type;
        c.left = left;
        c.alignment = Alignment::Left;
        footer.components.push_back(c);
    }
    Component photo;
    photo.kind = ComponentKind::DBImage;
    photo.name = "Photo";
    photo.field = "photo";
    photo.left = 180000;
    photo.width = photo.height = 5000;
    photo.pictureStretch = true;
    t.sections[0].detail->components.push_back(photo);

    MemoryCursor rows = visits(7);
    QStringList fields = rows.fieldNames();
    fields << "photo";
    std::vector<QVariantList> withPhotos;
    const QByteArray png = pngBytes(QSize(8, 8), Qt::green);
    int i = 0;
    for (rows.first(); !rows.eof(); rows.next(), ++i) {
        QVariantList row;
        // The first five visit fields are copied and the photo is added as a sixth.
        for (int f = 0; f < 5; ++f)
            row << rows.value(f);
        row << (i == 1 ? QVariant(png) : QVariant());   // only the second visit has a photo
        withPhotos.push_back(row);
    }
    MemoryCursor data(fields, withPhotos);
    const Document doc = run(t, data);
    // Per group: sum, count, then minimum, maximum and average of the totals.
    EXPECT_EQ(column(doc, mm(10 + 20)), QStringList({"100.50", "402.00", "603.00"}));
    EXPECT_EQ(column(doc, mm(10 + 80)), QStringList({"301.50", "502.50", "703.50"}));
    EXPECT_EQ(column(doc, mm(10 + 60)), QStringList({"201.00", "452.25", "653.25"}));
    int images = 0;
    for (const PageItem& item : doc.pages[0].items)
        if (const auto* image = std::get_if<ImageItem>(&item)) {
            ++images;
            EXPECT_EQ(image->target.size(), QSizeF(mm(5), mm(5)));
            EXPECT_EQ(image->image.pixel(0, 0), qRgb(0, 255, 0));
        }
    // Only the one row with a photo draws an image, scaled to the 5 mm square.
    EXPECT_EQ(images, 1);
}

TEST(BandEngine, TextsThatLookLikeAPageNumberPlaceholderPrintAsTheyAre)
{
    // The page numbers are filled in after the last page; data that happens to begin with the character that
    // marks them must not point past them.
    MemoryCursor data = visits(2);
    data.setData({QStringLiteral("hn"), QStringLiteral("pttype"), QStringLiteral("pttype_name"),
                  QStringLiteral("total"), QStringLiteral("vstdate")},
                 {{QString(QChar(0xF8FF)), QStringLiteral("10"), QStringLiteral("a"), 1.0,
                   QDate(2024, 1, 1)},
                  {QString(QChar(0xF8FF)) + QStringLiteral("999999999"), QStringLiteral("10"), QStringLiteral("a"),
                   1.0, QDate(2024, 1, 2)}});
    const QStringList all = texts(run(templateOf(kGroupedList), data));
    EXPECT_TRUE(all.contains(QString(QChar(0xF8FF)))) << all.join(u'|').toStdString();
    EXPECT_TRUE(all.contains(QString(QChar(0xF8FF)) + QStringLiteral("999999999")));
    EXPECT_EQ(all.last(), "Page 1 of 1");
}

TEST(BandEngine, AFieldAScriptChoosesForEachRowIsTheOneThatPrints)
{
    Template t = templateOf(kGroupedList);
    t.programs.push_back({"Hn", "OnPrint", "HnOnPrint", "..."});
    StubScripts scripts;
    scripts.on("HnOnPrint", [](ReportScope& scope, QVariantList&) {
        const bool large = scope.fieldValue("DBPipeline", "total").toDouble() > 250;
        // Rows with totals above 250 print their pttype instead of their HN. So 000001002 and
        // 000001003 are replaced by 20 and 30, each once.
        scope.setProperty("Hn", "DataField", large ? "pttype" : "hn");
    });
    MemoryCursor data = visits(4);
    const QStringList all = texts(run(t, data, &scripts));
    EXPECT_TRUE(all.contains("000001001")) << all.join(u'|').toStdString();
    EXPECT_FALSE(all.contains("000001002"));
    EXPECT_FALSE(all.contains("000001003"));
    EXPECT_EQ(all.count("20"), 1);
    EXPECT_EQ(all.count("30"), 1);
}
