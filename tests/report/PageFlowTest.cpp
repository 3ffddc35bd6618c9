/*
 * Tests PageFlow, which stacks BandOutput blocks down the body of each page of a Document. It
 * calls its first hook each time a page starts, here to place a header. A band moves to a new page
 * when it does not fit. A band taller than the page is cut at its break points, and explicit page
 * breaks end the page. The tests also check splitBand on its own and the reserve, which keeps room
 * free at the bottom. The helpers build bands and record each text's position as "text page:top".
 */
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

// `b` with one more text (name, top, height) and, when `pageBreak` is not negative, a page break there.
BandOutput with(BandOutput b, std::tuple<QString, double, double> text, double pageBreak = -1)
{
    const auto& [name, top, height] = text;
    // An empty name adds no text, so a call can add just a page break.
    if (!name.isEmpty()) {
        b.items.emplace_back(TextItem{QRectF(0, top, 100, height), name, 0, 0xff000000, 0});
        // The band grows so that the added text fits inside it. For example, "low" at 80 with
        // height 20 makes band a 100 tall.
        b.height = std::max(b.height, top + height);
    }
    if (pageBreak >= 0)
        b.pageBreaks.push_back(pageBreak);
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
        {"a band without break points goes to a fresh page, cut at the end of its body",
         {band("a", 10), band("big", 150)},
         {"H 1:100", "a 1:110", "H 2:100", "big 2:110"}},
        {"a part taller than any page is cut above the text the body's end runs through",
         {with(band("a", 10), {"low", 80, 20}), band("b", 10)},
         {"H 1:100", "a 1:110", "H 2:100", "low 2:110", "b 2:130"}},
        {"a page break ends the page inside the band", {with(band("a", 60), {"after", 40, 10}, 30)},
         {"H 1:100", "a 1:110", "H 2:100", "after 2:120"}},
        {"a page break at the band's top starts a new page, at its end the next band does",
         {band("a", 10), with(band("b", 10), {}, 0), with(band("c", 10), {}, 10), band("d", 10)},
         {"H 1:100", "a 1:110", "H 2:100", "b 2:110", "c 2:120", "H 3:100", "d 3:110"}},
    };
    for (const Case& c : cases) {
        Document doc;
        PageFlow* flowPointer = nullptr;
        // The hook must call place on the flow that is running it. The pointer is therefore set
        // just after construction, before any band is placed and so before any page starts.
        PageFlow flow(doc, 0, 100, 200, {[&] { flowPointer->place(band("H", 10)); }, {}, {}, {}});
        flowPointer = &flow;
        for (const BandOutput& b : c.bands)
            flow.place(b);
        flow.finish();
        EXPECT_EQ(placements(doc), c.expected) << c.name;
        for (const Page& page : doc.pages)
            for (const PageItem& item : page.items)
                EXPECT_LE(itemBottom(item), 200) << c.name;
    }
}

// A cut at 40 uses up the break at 40. The later break at 70 becomes 30 in the rest. Items
// crossing the cut are cut in two: the rule becomes 0 to 40 and 0 to 60, and the box spanning 20
// to 80 becomes 20 to 40 above and 0 to 40 below. The text at 50 lies wholly below, so it moves to
// 10 and appears only in the rest.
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

TEST(PageFlow, ReserveKeepsRoomAndAPageFilledByItsStartGivesWay)
{
    // 20 points kept free: a band of 90 no longer fits below a 10-point header.
    Document doc;
    PageFlow* flowPointer = nullptr;
    int fullStarts = 0;                                 // page starts that fill the whole page
    // The post-decrement lets exactly as many page starts place a 100-point header, filling the
    // body from 100 to 200, as fullStarts holds. Once the count runs out, the header is 10 points
    // again.
    PageFlow flow(doc, 0, 100, 200, {[&] { flowPointer->place(band("H", fullStarts-- > 0 ? 100 : 10)); }, {}, {}, {}});
    flowPointer = &flow;
    flow.setReserve(20);
    flow.place(band("a", 10));
    flow.place(band("b", 90));
    flow.setReserve(0);
    // The next page start fills its page: the band waits for a page with room instead of running off it.
    fullStarts = 1;
    // Page 3 starts already full, so c moves on to page 4 at 110. d follows at 190, which is 110
    // plus 80.
    flow.place(band("c", 80));
    flow.place(band("d", 10));
    flow.finish();
    EXPECT_EQ(placements(doc), QStringList({"H 1:100", "a 1:110", "H 2:100", "b 2:110", "H 3:100", "H 4:100",
                                            "c 4:110", "d 4:190"}));
}
