#include "report/PageFlow.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// A band of `height` points with one text per line of `lineHeight` and a break point between lines.
BandOutput band(const QString& name, double height, double lineHeight = 0)
{
    BandOutput b;
    b.height = height;
    if (lineHeight <= 0) {
        b.items.emplace_back(TextItem{QRectF(0, 0, 100, height), name, 0, 0xff000000, 0});
        return b;
    }
    for (int i = 0; double(i) * lineHeight < height - 1e-9; ++i) {
        if (i > 0)
            b.breaks.push_back(i * lineHeight);
        b.items.emplace_back(TextItem{QRectF(0, i * lineHeight, 100, lineHeight), name + QString::number(i), 0,
                                      0xff000000, 0});
    }
    return b;
}

// Where each text landed: "page:top".
QStringList placements(const Document& doc)
{
    QStringList out;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const PageItem& item : doc.pages[p].items)
            if (const auto* t = std::get_if<TextItem>(&item))
                out << QStringLiteral("%1 %2:%3").arg(t->text).arg(p + 1).arg(t->rect.top());
    return out;
}

} // namespace

TEST(PageFlow, PlacesBandsAndBreaksPages)
{
    struct Case {
        const char* name;
        std::vector<BandOutput> bands;
        QStringList expected;
    };
    // The body runs from 100 to 200 on every page, with a 10-point header from the start hook.
    const Case cases[] = {
        {"bands that fit follow each other", {band("a", 30), band("b", 30)}, {"H 1:100", "a 1:110", "b 1:140"}},
        {"a band that does not fit starts the next page",
         {band("a", 60), band("b", 40)},
         {"H 1:100", "a 1:110", "H 2:100", "b 2:110"}},
        {"a band that fits exactly stays", {band("a", 50), band("b", 40)}, {"H 1:100", "a 1:110", "b 1:160"}},
        {"a band taller than a page is split between its lines",
         {band("a", 60), band("m", 120, 30)},
         {"H 1:100", "a 1:110", "m0 1:170", "H 2:100", "m1 2:110", "m2 2:140", "m3 2:170"}},
        {"a band without break points goes whole to a fresh page and overflows it",
         {band("a", 10), band("big", 150)},
         {"H 1:100", "a 1:110", "H 2:100", "big 2:110"}},
    };
    for (const Case& c : cases) {
        Document doc;
        PageFlow* flowPointer = nullptr;
        PageFlow flow(doc, 0, 100, 200, {[&] { flowPointer->place(band("H", 10)); }, {}});
        flowPointer = &flow;
        for (const BandOutput& b : c.bands)
            flow.place(b);
        flow.finish();
        EXPECT_EQ(placements(doc), c.expected) << c.name;
    }
}

TEST(PageFlow, SplitCutsCrossingLinesAndBoxes)
{
    BandOutput b;
    b.height = 100;
    b.breaks = {40, 70};
    b.items.emplace_back(LineItem{QLineF(0, 0, 0, 100), 1, 0xff000000, 1});     // a vertical rule
    b.items.emplace_back(BoxItem{QRectF(10, 20, 50, 60), BoxShape::Rectangle, 1, 0xff000000, 0, 1});
    b.items.emplace_back(TextItem{QRectF(0, 50, 10, 10), "below", 0, 0, 0});
    BandOutput rest = splitBand(b, 40);
    EXPECT_EQ(b.height, 40);
    EXPECT_EQ(rest.height, 60);
    EXPECT_EQ(rest.breaks, std::vector<double>{30});
    ASSERT_EQ(b.items.size(), 2u);
    EXPECT_EQ(std::get<LineItem>(b.items[0]).line, QLineF(0, 0, 0, 40));
    EXPECT_EQ(std::get<BoxItem>(b.items[1]).rect, QRectF(10, 20, 50, 20));
    ASSERT_EQ(rest.items.size(), 3u);
    EXPECT_EQ(std::get<LineItem>(rest.items[0]).line, QLineF(0, 0, 0, 60));
    EXPECT_EQ(std::get<BoxItem>(rest.items[1]).rect, QRectF(10, 0, 50, 40));
    EXPECT_EQ(std::get<TextItem>(rest.items[2]).rect.top(), 10);
}
