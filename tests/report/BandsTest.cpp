// Column bands, the page style, page breaks, child reports over their parent's pipeline, parts too tall for a
// page, and templates as other programs wrote them: small template files over the data of data.json, read in
// their text form and in the binary form, which must give the same pages.
#include "ReportTestSupport.h"

#include "base/Clock.h"
#include "dataset/ClientDataSet.h"
#include "dfm/BinaryWriter.h"
#include "dfm/Reader.h"
#include "report/DataSetCursor.h"
#include "report/PageFlow.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

const QString kTemplates = QStringLiteral(QUILL_SOURCE_DIR "/tests/report/templates/");

QByteArray readFixture(const QString& name)
{
    QFile file(kTemplates + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name.toStdString();
    return file.readAll();
}

double mm(double millimetres)
{
    return toPoints(millimetres * 1000);
}

// The pipelines of a data file. data.json: Main (name, grp) with three rows in two groups, Items (item) with
// eight rows; six-rows.json: Main (name, code, amt) with six rows, Items (item) with four.
struct Data {
    explicit Data(const QString& file = QStringLiteral("data.json"))
    {
        const QJsonObject pipelines = QJsonDocument::fromJson(readFixture(file)).object()["pipelines"].toObject();
        for (const QString& name : pipelines.keys()) {
            const QJsonObject p = pipelines[name].toObject();
            QStringList fields;
            for (const QJsonValue& f : p["fields"].toArray())
                fields << f.toObject()["name"].toString();
            std::vector<QVariantList> rows;
            for (const QJsonValue& r : p["rows"].toArray()) {
                QVariantList row;
                for (const QString& f : fields)
                    row << r.toObject()[f].toVariant();
                rows.push_back(row);
            }
            cursors[name].setData(fields, rows);
        }
        for (auto& [name, cursor] : cursors)
            pipes.bind(name, &cursor);
    }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    std::map<QString, MemoryCursor> cursors;
    PipelineSet pipes;
};

// Points in millimetres, rounded to 0.01 mm.
double inMm(double points)
{
    return std::round(points * 25.4 / 72.0 * 100) / 100;
}

// Main (name, grp) with a hundred rows row-1..row-100, all in group A.
struct HundredRows {
    HundredRows()
    {
        std::vector<QVariantList> values;
        for (int i = 1; i <= 100; ++i)
            values.push_back({QStringLiteral("row-%1").arg(i), QStringLiteral("A")});
        rows.setData({"name", "grp"}, values);
        pipes.bind("Main", &rows);
    }
    HundredRows(const HundredRows&) = delete;
    HundredRows& operator=(const HundredRows&) = delete;

    MemoryCursor rows;
    PipelineSet pipes;
};

// Gives a template a band of 6 mm that holds a label.
void addLabelBand(std::optional<Band>& band, BandKind kind, const char* caption)
{
    band.emplace();
    band->kind = kind;
    band->height = 6000;
    Component label;
    label.text = QString::fromLatin1(caption);
    label.width = 60000;
    label.height = 5000;
    band->components.push_back(label);
}

// Every text as "page|text|left,top" in millimetres from the paper's corner, rounded to 0.01 mm.
QStringList placed(const Document& doc)
{
    auto round = [](double points) { return QString::number(inMm(points)); };
    QStringList out;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const PageItem& item : doc.pages[p].items)
            if (const auto* t = std::get_if<TextItem>(&item))
                out << QStringLiteral("%1|%2|%3,%4")
                           .arg(p + 1)
                           .arg(t->text, round(t->rect.left()), round(t->rect.top()));
    return out;
}

// Prints a template file in its text form and in the binary form that the same tree gives; both must give the
// same pages and warnings.
Document printFixture(const QString& name, PipelineSet& pipes, const std::function<void(Template&)>& change = {})
{
    const QByteArray text = readFixture(name);
    Template fromText = loadTemplate(text, name);
    Template fromBinary = loadTemplate(dfm::writeBinary(dfm::read(text)), name);
    if (change) {
        change(fromText);
        change(fromBinary);
    }
    Document doc = generate(fromText, pipes);
    const Document binary = generate(fromBinary, pipes);
    EXPECT_EQ(placed(binary), placed(doc)) << name.toStdString();
    EXPECT_EQ(binary.warnings, doc.warnings) << name.toStdString();
    return doc;
}

// Fails for every item that reaches below `bottom` points.
void expectAbove(const Document& doc, double bottom)
{
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const PageItem& item : doc.pages[p].items)
            EXPECT_LE(itemBottom(item), bottom + 1e-6) << "page " << p + 1 << ": "
                                                       << pageTexts(doc.pages[p]).join(u'|').toStdString();
}

// Fails for every two texts of a page whose boxes overlap.
void expectNoOverlap(const Document& doc)
{
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        std::vector<const TextItem*> texts;
        for (const PageItem& item : doc.pages[p].items)
            if (const auto* t = std::get_if<TextItem>(&item))
                texts.push_back(t);
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i]->rect.intersects(texts[j]->rect)) << "page " << p + 1 << ": "
                                                                         << texts[i]->text.toStdString() << " and "
                                                                         << texts[j]->text.toStdString();
    }
}

QStringList allTexts(const Document& doc)
{
    QStringList all;
    for (const Page& page : doc.pages)
        all += pageTexts(page);
    return all;
}

} // namespace

TEST(Bands, ColumnHeaderAndFooterFrameTheRows)
{
    Data data;
    const Document doc = printFixture("column-header-footer.txt", data.pipes);
    EXPECT_EQ(placed(doc), QStringList({"1|Column caption|6.35,6.35", "1|row-1|6.35,12.35", "1|row-2|6.35,18.35",
                                        "1|row-3|6.35,24.35", "1|Column footer|6.35,30.35"}));
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
}

TEST(Bands, ColumnBandsOnEveryPageOfTheRows)
{
    // 100 rows of 6 mm over pages whose body is 297 - 2 * 6.35 mm: the header opens each page, the footer ends
    // each page's rows, the title and the summary stay outside them.
    HundredRows data;
    for (const bool atBottom : {false, true}) {
        SCOPED_TRACE(atBottom ? "footer aligned to the bottom" : "footer below the rows");
        const Document doc = printFixture("column-header-footer.txt", data.pipes, [&](Template& t) {
            addLabelBand(t.sections[0].title, BandKind::Title, "Title");
            addLabelBand(t.sections[0].summary, BandKind::Summary, "Summary");
            t.sections[0].columnFooter->alignToBottom = atBottom;
        });
        // The footer at the bottom of the rows' last page sends the summary to a page of its own.
        ASSERT_EQ(doc.pages.size(), atBottom ? 4u : 3u);
        const double bodyBottom = mm(297 - 6.35);
        int printed = 0;
        for (size_t p = 0; p < 3; ++p) {
            const QStringList texts = pageTexts(doc.pages[p]);
            const Page& page = doc.pages[p];
            EXPECT_EQ(texts.first(), p == 0 ? "Title" : "Column caption");
            EXPECT_EQ(findText(page, "Column caption")->rect.top(), mm(6.35 + (p == 0 ? 6 : 0)));
            const int lastRow = printed + int(texts.filter(QRegularExpression("^row-")).size());
            const TextItem* last = findText(page, QStringLiteral("row-%1").arg(lastRow));
            const TextItem* footer = findText(page, "Column footer");
            ASSERT_TRUE(last && footer) << texts.join(u'|').toStdString();
            EXPECT_DOUBLE_EQ(footer->rect.top(), atBottom ? bodyBottom - mm(6) : last->rect.top() + mm(6));
            EXPECT_EQ(texts.filter(QRegularExpression("^row-")).first(), QStringLiteral("row-%1").arg(printed + 1));
            printed = lastRow;
        }
        EXPECT_EQ(printed, 100);
        const Page& last = doc.pages.back();
        if (atBottom)
            EXPECT_EQ(pageTexts(last), QStringList({"Summary"}));
        else
            EXPECT_EQ(findText(last, "Summary")->rect.top(), findText(last, "Column footer")->rect.top() + mm(6));
        expectAbove(doc, bodyBottom);
    }
}

TEST(Bands, RowsFillColumnsAcrossOrDown)
{
    // Two columns 90 mm apart, filled across each line; without a traversal each column fills down to the
    // page's end before the next one starts, so six rows stay in the first.
    Data data("six-rows.json");
    const Document across = printFixture("two-columns-across.txt", data.pipes);
    EXPECT_EQ(placed(across), QStringList({"1|row-1|6.35,6.35", "1|row-2|96.35,6.35", "1|row-3|6.35,12.35",
                                           "1|row-4|96.35,12.35", "1|row-5|6.35,18.35", "1|row-6|96.35,18.35"}));
    EXPECT_TRUE(across.warnings.isEmpty()) << across.warnings.join(u'\n').toStdString();
    const Document down = printFixture("two-columns-across.txt", data.pipes,
                                       [](Template& t) { t.sections[0].columnsAcross = false; });
    EXPECT_EQ(placed(down), QStringList({"1|row-1|6.35,6.35", "1|row-2|6.35,12.35", "1|row-3|6.35,18.35",
                                         "1|row-4|6.35,24.35", "1|row-5|6.35,30.35", "1|row-6|6.35,36.35"}));

    // A child report prints its rows in one column, and says so.
    Data eight;
    const Document child =
        printFixture("tall-header-continues.txt", eight.pipes, [](Template& t) { t.sections[1].columns = 2; });
    EXPECT_EQ(child.warnings, QStringList({"Child report child asks for 2 columns; it prints its rows in one column"}));
    EXPECT_EQ(allTexts(child).filter("item-").size(), 8);
}

TEST(Bands, ColumnsGoOnOverPagesWithTheirOwnBands)
{
    // 100 rows of 6 mm in two columns 90 mm apart under a title, with a summary after them, a line as wide as
    // the row's column in each row, and a column header and footer. Down: 44 rows in each column of the first
    // page (the title above), 12 on the second; across: 44 lines, then 6.
    HundredRows data;
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across ? "across" : "down");
        const Document doc = printFixture("column-header-footer.txt", data.pipes, [&](Template& t) {
            Section& main = t.sections[0];
            main.columns = 2;
            main.columnWidth = 90000;
            main.columnsAcross = across;
            addLabelBand(main.title, BandKind::Title, "Title");
            addLabelBand(main.summary, BandKind::Summary, "Summary");
            Component rule;
            rule.kind = ComponentKind::Line;
            rule.parentWidth = true;
            rule.top = 5500;
            main.detail->components.push_back(rule);
        });
        ASSERT_EQ(doc.pages.size(), 2u);
        // The texts of each column, as "text@top" in mm, and the rows in the order they were placed.
        std::map<size_t, QStringList> columns;       // page * 2 + column
        QStringList order;
        for (size_t p = 0; p < 2; ++p) {
            for (const PageItem& item : doc.pages[p].items) {
                if (const auto* line = std::get_if<LineItem>(&item)) {
                    EXPECT_NEAR(line->line.dx(), mm(90), 1e-6);
                    EXPECT_NEAR(line->line.x1(), mm(line->line.x1() > mm(50) ? 96.35 : 6.35), 1e-6);
                }
                const auto* text = std::get_if<TextItem>(&item);
                if (!text || text->text == "Title" || text->text == "Summary")
                    continue;
                const int column = text->rect.left() > mm(50) ? 1 : 0;
                columns[p * 2 + size_t(column)] << QStringLiteral("%1@%2").arg(text->text).arg(inMm(text->rect.top()));
                if (text->text.startsWith("row-"))
                    order << text->text;
            }
        }
        QStringList all;
        for (int i = 1; i <= 100; ++i)
            all << QStringLiteral("row-%1").arg(i);
        // Each column: the header at its top, its rows below each other, the footer below them.
        auto column = [](double top, int first, int last, int step, double footerTop) {
            QStringList texts{QStringLiteral("Column caption@%1").arg(top)};
            for (int i = first; i <= last; i += step) {
                const double y = top + 6 + (i - first) / step * 6;
                texts << QStringLiteral("row-%1@%2").arg(i).arg(std::round(y * 100) / 100);
            }
            return texts << QStringLiteral("Column footer@%1").arg(footerTop);
        };
        if (!across) {
            EXPECT_EQ(order, all);
            EXPECT_EQ(columns[0], column(12.35, 1, 44, 1, 282.35));
            EXPECT_EQ(columns[1], column(12.35, 45, 88, 1, 282.35));
            EXPECT_EQ(columns[2], column(6.35, 89, 100, 1, 84.35));
            EXPECT_EQ(columns.count(3), 0u);
        } else {
            EXPECT_EQ(order, all);
            EXPECT_EQ(columns[0], column(12.35, 1, 87, 2, 282.35));
            EXPECT_EQ(columns[1], column(12.35, 2, 88, 2, 282.35));
            EXPECT_EQ(columns[2], column(6.35, 89, 99, 2, 48.35));
            EXPECT_EQ(columns[3], column(6.35, 90, 100, 2, 48.35));
        }
        // The summary goes below the lowest column, at the page's left.
        const TextItem* summary = findText(doc.pages[1], "Summary");
        ASSERT_NE(summary, nullptr);
        EXPECT_DOUBLE_EQ(summary->rect.left(), mm(6.35));
        EXPECT_NEAR(summary->rect.top(), mm(across ? 54.35 : 90.35), 1e-6);
        EXPECT_EQ(findText(doc.pages[0], "Title")->rect.top(), mm(6.35));
        expectAbove(doc, mm(297 - 6.35));
        EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
    }
}

TEST(Bands, GroupThatStartsANewColumn)
{
    // Rows A, A, B under a header per group in two columns 90 mm apart; the group asks for a new column.
    struct Case {
        const char* name;
        int columns;
        bool across;
        QStringList placed;
    };
    const Case cases[] = {
        {"down: at the top of the next column", 2, false,
         {"1|A|6.35,6.35", "1|row-1|6.35,12.35", "1|row-2|6.35,18.35", "1|B|96.35,6.35", "1|row-3|96.35,12.35"}},
        {"across: at the start of the next line", 2, true,
         {"1|A|6.35,6.35", "1|row-1|96.35,6.35", "1|row-2|6.35,12.35", "1|B|6.35,18.35", "1|row-3|96.35,18.35"}},
        {"one column: on the next page", 1, false,
         {"1|A|6.35,6.35", "1|row-1|6.35,12.35", "1|row-2|6.35,18.35", "2|B|6.35,6.35", "2|row-3|6.35,12.35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data data;
        const Document doc = printFixture("group-new-column.txt", data.pipes, [&](Template& t) {
            t.sections[0].columns = c.columns;
            t.sections[0].columnsAcross = c.across;
        });
        EXPECT_EQ(placed(doc), c.placed);
        EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
    }
}

TEST(Bands, PageStyleIsDrawnBehindEveryPage)
{
    const Template t = templateOf(R"(object rpt: TppReport
  DataPipelineName = 'Main'
  PrinterSetup.mmMarginLeft = 10000
  PrinterSetup.mmMarginTop = 15000
  object ppPageStyle1: TppPageStyle
    mmHeight = 270000
    object frame: TppShape
      Brush.Color = clSilver
      mmHeight = 270000
      mmWidth = 190000
    end
    object page: TppSystemVariable
      VarType = vtPageNoDesc
      mmHeight = 5000
      mmTop = 260000
      mmWidth = 30000
    end
  end
  object hdr: TppHeaderBand
    mmHeight = 6000
    object head: TppLabel
      Caption = 'Header'
      mmHeight = 5000
      mmWidth = 30000
    end
  end
  object det: TppDetailBand
    mmHeight = 100000
    object txt: TppDBText
      DataField = 'name'
      mmHeight = 5000
      mmWidth = 60000
    end
  end
end
)");
    Data data;
    const Document doc = generate(t, data.pipes);
    ASSERT_EQ(doc.pages.size(), 2u);                    // two rows of 100 mm below the header per page
    for (size_t p = 0; p < 2; ++p) {
        const Page& page = doc.pages[p];
        const auto* frame = std::get_if<BoxItem>(&page.items.front());
        ASSERT_NE(frame, nullptr) << "the style's shape is drawn first on page " << p + 1;
        EXPECT_EQ(frame->rect, QRectF(mm(10), mm(15), mm(190), mm(270)));
        EXPECT_EQ(pageTexts(page).first(), QStringLiteral("Page %1").arg(p + 1));
        EXPECT_EQ(findText(page, QStringLiteral("Page %1").arg(p + 1))->rect.top(), mm(15 + 260));
        EXPECT_EQ(findText(page, "Header")->rect.top(), mm(15));
    }
    EXPECT_EQ(pageTexts(doc.pages[1]), QStringList({"Page 2", "Header", "row-3"}));
}

TEST(Bands, PageBreakEndsThePageWhereItStands)
{
    // A page break in the detail band between two texts, one in the title, and one at the very bottom of the
    // summary that must leave no empty page behind.
    const char* const text = R"(object rpt: TppReport
  DataPipelineName = 'Main'
  object title: TppTitleBand
    mmHeight = 12000
    object t1: TppLabel
      Caption = 'Cover'
      mmHeight = 5000
      mmWidth = 30000
    end
    object br0: TppPageBreak
      mmTop = 6000
      mmWidth = 1000
    end
  end
  object det: TppDetailBand
    mmHeight = 12000
    object above: TppDBText
      DataField = 'name'
      mmHeight = 5000
      mmWidth = 60000
    end
    object br1: TppPageBreak
      mmHeight = 1000
      mmTop = 5500
      mmWidth = 100000
    end
    object below: TppDBText
      DataField = 'grp'
      mmHeight = 5000
      mmTop = 7000
      mmWidth = 60000
    end
  end
  object sum: TppSummaryBand
    mmHeight = 6000
    object s1: TppLabel
      Caption = 'End'
      mmHeight = 5000
      mmWidth = 30000
    end
    object br2: TppPageBreak
      mmTop = 6000
      mmWidth = 1000
    end
  end
end
)";
    Data data;
    const Template fromText = templateOf(text);
    const Template fromBinary = loadTemplate(dfm::writeBinary(dfm::read(QByteArray(text))), "binary");
    const Document doc = generate(fromText, data.pipes);
    EXPECT_EQ(placed(generate(fromBinary, data.pipes)), placed(doc));
    // What follows a page break keeps its distance from it.
    EXPECT_EQ(placed(doc), QStringList({"1|Cover|6.35,6.35", "2|row-1|6.35,6.35", "3|A|6.35,7.85",
                                        "3|row-2|6.35,12.85", "4|A|6.35,7.85", "4|row-3|6.35,12.85",
                                        "5|B|6.35,7.85", "5|End|6.35,12.85"}));
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
}

TEST(Bands, WhatFollowsAPageBreakDoesNotDependOnWhatGrewAboveIt)
{
    // Each row prints on three pages: the row's text and subreport A; after a break that moves down with A, a
    // region with "Region text" and below it subreport B; after a second break, "Part C". B's four rows print
    // under "Region text" (a break that stays where it is designed does not cut B, which is designed above it),
    // and the same wherever A ends: A left out, A with four rows, A with rows twice as tall.
    Data data("six-rows.json");
    auto withoutA = [](Template& t) {
        std::erase_if(t.sections[0].detail->components, [](const Component& c) { return c.name == "subA"; });
    };
    auto tallA = [](Template& t) { t.sections[1].detail->height = 12000; };
    const Document plain = printFixture("break-after-growing-subreport.txt", data.pipes, withoutA);
    const Document doc = printFixture("break-after-growing-subreport.txt", data.pipes);
    const Document tall = printFixture("break-after-growing-subreport.txt", data.pipes, tallA);
    for (const Document* d : {&plain, &doc, &tall}) {
        ASSERT_EQ(d->pages.size(), 18u);
        expectNoOverlap(*d);
        expectAbove(*d, mm(279.4 - 6.35));
        EXPECT_TRUE(d->warnings.isEmpty()) << d->warnings.join(u'\n').toStdString();
    }
    // Pages 2 and 3 of each row, as "text|left,top".
    auto afterBreaks = [](const Document& d, int row) {
        QStringList texts;
        for (const QString& line : placed(d)) {
            const QStringList parts = line.split(u'|');
            const int page = parts[0].toInt() - 3 * row;
            if (page == 2 || page == 3)
                texts << QString::number(page) + u'|' + parts[1] + u'|' + parts[2];
        }
        return texts;
    };
    // The body starts below the 20 mm page header: at 26.35 mm.
    const QStringList expected{"2|Page header|6.35,6.35", "2|Region text|6.35,37.35", "2|item-01|6.35,129.35",
                               "2|item-02|6.35,135.35",   "2|item-03|6.35,141.35",     "2|item-04|6.35,147.35",
                               "3|Page header|6.35,6.35", "3|Part C|6.35,32.15"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(afterBreaks(plain, row), expected) << row;
        EXPECT_EQ(afterBreaks(doc, row), expected) << row;
        EXPECT_EQ(afterBreaks(tall, row), expected) << row;
    }
    // A's rows on the first page of each row.
    EXPECT_EQ(pageTexts(doc.pages[3]),
              QStringList({"Page header", "row-2", "item-01", "item-02", "item-03", "item-04"}));
    EXPECT_EQ(pageTexts(tall.pages[0]), pageTexts(doc.pages[0]));
}

TEST(Bands, SubreportOverItsParentsPipelineReadsACursorOfItsOwn)
{
    Data data;
    const Document doc = printFixture("subreport-same-pipeline.txt", data.pipes);
    // In the group header: the child's title, then the group's rows at the child's left; then the parent's rows.
    EXPECT_EQ(placed(doc),
              QStringList({"1|Group summary caption|6.35,6.35", "1|row-1|76.35,11.35", "1|row-2|76.35,16.35",
                           "1|row-1|6.35,21.35", "1|row-2|6.35,27.35",
                           "1|Group summary caption|6.35,33.35", "1|row-3|76.35,38.35", "1|row-3|6.35,43.35"}));
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
}

TEST(Bands, WhichRowsAChildReportOverItsParentsPipelinePrints)
{
    // The subreport of the fixture moved into other bands; the child's rows are the texts at its left edge.
    struct Case {
        const char* name;
        std::function<std::optional<Band>&(Section&)> band;
        QStringList childRows;
        int prints;                                     // of the child report, each with its title
    };
    const Case cases[] = {
        {"group header: the group's rows", [](Section& s) -> std::optional<Band>& { return s.groups[0].header; },
         {"row-1", "row-2", "row-3"}, 2},
        {"group footer: the rows of the group that ends",
         [](Section& s) -> std::optional<Band>& { return s.groups[0].footer; }, {"row-1", "row-2", "row-3"}, 2},
        {"detail: the row being printed", [](Section& s) -> std::optional<Band>& { return s.detail; },
         {"row-1", "row-2", "row-3"}, 3},
        {"title: every row", [](Section& s) -> std::optional<Band>& { return s.title; },
         {"row-1", "row-2", "row-3"}, 1},
        {"summary: every row", [](Section& s) -> std::optional<Band>& { return s.summary; },
         {"row-1", "row-2", "row-3"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data data;
        QStringList order;
        const Document doc = printFixture("subreport-same-pipeline.txt", data.pipes, [&](Template& t) {
            Section& s = t.sections[0];
            Component sub = s.groups[0].header->components[0];
            s.groups[0].header->components.clear();
            std::optional<Band>& target = c.band(s);
            if (!target) {
                target.emplace();
                target->height = 6000;
            }
            target->components.push_back(sub);
        });
        QStringList child, parent;
        for (const QString& line : placed(doc)) {
            const QStringList parts = line.split(u'|');
            (parts[2].startsWith("76.35,") ? child : parent) << parts[1];
        }
        EXPECT_EQ(child, c.childRows);
        EXPECT_EQ(parent.filter("row-"), QStringList({"row-1", "row-2", "row-3"}));   // the parent's own rows
        EXPECT_EQ(parent.count("Group summary caption"), c.prints);
        EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
    }
}

TEST(Bands, SubreportOverAClientDataSetLeavesTheDataSetWhereTheReportIs)
{
    Data data;
    dataset::ClientDataSet main;
    QVector<dataset::FieldDef> defs(2);
    defs[0].name = "name";
    defs[1].name = "grp";
    for (dataset::FieldDef& d : defs) {
        d.type = dataset::FieldType::String;
        d.size = 20;
    }
    main.createDataSet(defs);
    MemoryCursor& rows = data.cursors["Main"];
    for (rows.first(); !rows.eof(); rows.next()) {
        main.append();
        main.field(0).setValue(rows.value(0));
        main.field(1).setValue(rows.value(1));
        main.post();
    }
    DataSetCursor cursor(main);
    PipelineSet fromDataSet;
    fromDataSet.bind("Main", &cursor);
    EXPECT_EQ(placed(printFixture("subreport-same-pipeline.txt", fromDataSet)),
              placed(printFixture("subreport-same-pipeline.txt", data.pipes)));
}

TEST(Bands, NothingIsPlacedBelowThePaper)
{
    // A 170 mm page header leaves 27.3 mm of body on landscape A4: the three rows fit on the first page, the
    // summary's child report continues over the next pages, its 30 mm title cut where the body ends.
    Data data;
    const Document doc = printFixture("tall-header-continues.txt", data.pipes);
    const double bodyBottom = mm(210 - 6.35);
    expectAbove(doc, bodyBottom);
    QStringList items;
    for (const QString& t : allTexts(doc))
        if (t.startsWith("item-"))
            items << t;
    EXPECT_EQ(items, QStringList({"item-01", "item-02", "item-03", "item-04", "item-05", "item-06", "item-07",
                                  "item-08"}));
    ASSERT_EQ(doc.pages.size(), 4u);
    EXPECT_EQ(pageTexts(doc.pages[0]), QStringList({"Tall page header", "row-1", "row-2", "row-3"}));
    EXPECT_EQ(pageTexts(doc.pages[1]), QStringList({"Tall page header", "Child title"}));
    EXPECT_EQ(pageTexts(doc.pages[2]), QStringList({"Tall page header", "item-01", "item-02", "item-03", "item-04"}));
    EXPECT_EQ(pageTexts(doc.pages[3]), QStringList({"Tall page header", "item-05", "item-06", "item-07", "item-08"}));
    EXPECT_DOUBLE_EQ(findText(doc.pages[1], "Child title")->rect.top(), mm(6.35 + 170));
    EXPECT_TRUE(doc.warnings.isEmpty()) << doc.warnings.join(u'\n').toStdString();
}

TEST(Bands, PageHeaderTallerThanThePageIsCutWithAWarning)
{
    Data data;
    const Document doc = printFixture("tall-header-continues.txt", data.pipes, [](Template& t) {
        Band& header = *t.sections[0].header;
        header.height = 250000;
        Component low = header.components[0];
        low.text = "Below the paper";
        low.top = 200000;
        header.components.push_back(low);
    });
    expectAbove(doc, mm(210 - 6.35));
    EXPECT_EQ(doc.warnings,
              QStringList({"Page header hdr (250 mm) is taller than the page (197.3 mm between the top margin and "
                           "the page footer): it was cut at the paper's edge and printed on the first page only"}));
    EXPECT_EQ(pageTexts(doc.pages[0]), QStringList({"Tall page header"}));
    EXPECT_EQ(pageTexts(doc.pages[1]).mid(0, 4), QStringList({"row-1", "row-2", "row-3", "Child title"}));
    EXPECT_EQ(allTexts(doc).filter("item-").size(), 8);

    // Designed 20 mm tall, the header grows with its subreport's four rows of 12 mm on a page whose body is
    // 60 - 2 * 6.35 mm: the warning names the height it printed with.
    Data six("six-rows.json");
    const Document grown = printFixture("grown-header-warning.txt", six.pipes);
    EXPECT_EQ(grown.warnings,
              QStringList({"Page header hdr (48 mm with what grew in it, designed 20 mm) is taller than the page "
                           "(47.3 mm between the top margin and the page footer): it was cut at the paper's edge and "
                           "printed on the first page only"}));
    expectAbove(grown, mm(60 - 6.35));
    EXPECT_EQ(pageTexts(grown.pages[0]), QStringList({"item-01", "item-02", "item-03", "item-04"}));
    EXPECT_EQ(allTexts(grown).filter("row-").size(), 6);
}

TEST(Bands, ShiftRelativeToAComponentWrittenLater)
{
    Data data;
    const Document doc = printFixture("shift-relative-later.txt", data.pipes);
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& page = doc.pages[0];
    // The subreport's eight rows of 5 mm from 6 mm on; the label, 6 mm below the subreport's top in the design,
    // keeps that distance below its end. It is still drawn first, as written.
    EXPECT_DOUBLE_EQ(findText(page, "item-08")->rect.top(), mm(6.35 + 6 + 35));
    EXPECT_DOUBLE_EQ(findText(page, "Below the list")->rect.top(), mm(6.35 + 12 + 35));
    EXPECT_EQ(pageTexts(page).first(), "Below the list");

    // Whichever is written first, the same place.
    const Document swapped = printFixture("shift-relative-later.txt", data.pipes, [](Template& t) {
        std::vector<Component>& c = t.sections[0].title->components;
        std::swap(c[0], c[1]);
    });
    EXPECT_EQ(findText(swapped.pages[0], "Below the list")->rect, findText(page, "Below the list")->rect);
}

TEST(Bands, TemplatesAsOtherProgramsWriteThem)
{
    const base::ClockOverride clock(QDateTime(QDate(2024, 2, 5), QTime(13, 45, 10)));
    struct Case {
        const char* file;
        QStringList placed;
        QStringList warnings;
    };
    const Case cases[] = {
        {"system-variable-default.txt", {"1|Printed on:|6.35,6.35", "1|5/2/2024|36.35,6.35"}, {}},
        {"nil-pipeline.txt", {"1|detail prints once|6.35,6.35"}, {}},
        {"inherited-root.txt",
         {"1||6.35,6.35"},
         {"The report template \"inherited-root.txt\" holds only its differences from a template it inherits, "
          "which is not stored with it; what the inherited template adds is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Data data;
        const Document doc = printFixture(c.file, data.pipes);
        EXPECT_EQ(placed(doc), c.placed);
        EXPECT_EQ(doc.warnings, c.warnings);
    }
}
