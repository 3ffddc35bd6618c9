/*
 * Moves page items and measures how far they reach up and down, one branch per PageItem
 * alternative, and collects a page's texts; the tops and bottoms found here are what cutting a
 * band at a height compares.
 */
#include "report/PageModel.h"

#include <algorithm>

namespace report {

namespace {
// Merges the lambdas into one callable, so std::visit picks the branch that matches the held type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
} // namespace

void translate(PageItem& item, double dx, double dy)
{
    std::visit(Overloaded{
                   [&](TextItem& t) { t.rect.translate(dx, dy); },
                   [&](LineItem& l) { l.line.translate(dx, dy); },
                   [&](BoxItem& b) { b.rect.translate(dx, dy); },
                   [&](ImageItem& i) {
                       // An image moves its target and its clip together, so the part of the image
                       // that shows stays the same.
                       i.target.translate(dx, dy);
                       i.clip.translate(dx, dy);
                   },
               },
               item);
}

// A line's extent comes from its lower y whichever end it is at, and an image's from its clip, not
// its target.
double itemTop(const PageItem& item)
{
    return std::visit(Overloaded{
                          [](const TextItem& t) { return t.rect.top(); },
                          [](const LineItem& l) { return std::min(l.line.y1(), l.line.y2()); },
                          [](const BoxItem& b) { return b.rect.top(); },
                          [](const ImageItem& i) { return i.clip.top(); },
                      },
                      item);
}

double itemBottom(const PageItem& item)
{
    return std::visit(Overloaded{
                          [](const TextItem& t) { return t.rect.bottom(); },
                          [](const LineItem& l) { return std::max(l.line.y1(), l.line.y2()); },
                          [](const BoxItem& b) { return b.rect.bottom(); },
                          [](const ImageItem& i) { return i.clip.bottom(); },
                      },
                      item);
}

// Only TextItem entries contribute, in the order they are stored.
QStringList pageTexts(const Page& page)
{
    QStringList texts;
    for (const PageItem& item : page.items)
        if (const auto* text = std::get_if<TextItem>(&item))
            texts << text->text;
    return texts;
}

} // namespace report
