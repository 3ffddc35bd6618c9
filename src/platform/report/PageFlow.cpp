#include "report/PageFlow.h"

#include <algorithm>

namespace report {

void appendBand(BandOutput& whole, BandOutput&& part, double x, double y)
{
    if (y > 0)
        whole.breaks.push_back(y);
    for (double b : part.breaks)
        whole.breaks.push_back(y + b);
    for (double b : part.pageBreaks)
        whole.pageBreaks.push_back(y + b);
    for (PageItem& item : part.items) {
        translate(item, x, y);
        whole.items.push_back(std::move(item));
    }
    whole.height = std::max(whole.height, y + part.height);
}

double lastBreakWithin(const BandOutput& band, double space)
{
    double best = 0;
    for (double b : band.breaks)
        if (b > 1e-6 && b <= space + 1e-6)
            best = std::max(best, b);
    return best;
}

namespace {

// The part of a vertical extent [top, bottom] above and below a cut.
bool crosses(double top, double bottom, double cut)
{
    return top < cut - 1e-6 && bottom > cut + 1e-6;
}

bool isTextOrImage(const PageItem& item)
{
    return std::holds_alternative<TextItem>(item) || std::holds_alternative<ImageItem>(item);
}

} // namespace

void clipBand(BandOutput& band, double bottom)
{
    for (PageItem& item : band.items) {
        if (auto* text = std::get_if<TextItem>(&item); text && text->rect.bottom() > bottom)
            text->rect.setBottom(std::max(text->rect.top(), bottom));
        else if (auto* image = std::get_if<ImageItem>(&item); image && image->clip.bottom() > bottom)
            image->clip.setBottom(std::max(image->clip.top(), bottom));
    }
}

double cutWithin(const BandOutput& band, double room)
{
    double cut = room;
    for (bool lowered = true; lowered;) {               // a higher cut may run through another item
        lowered = false;
        for (const PageItem& item : band.items) {
            const double top = itemTop(item);
            if (isTextOrImage(item) && top > 1e-6 && crosses(top, itemBottom(item), cut)) {
                cut = top;
                lowered = true;
            }
        }
    }
    return cut;
}

BandOutput splitBand(BandOutput& band, double cut)
{
    BandOutput rest;
    rest.height = std::max(0.0, band.height - cut);
    std::vector<PageItem> keep;
    keep.reserve(band.items.size());
    for (PageItem& item : band.items) {
        const double top = itemTop(item), bottom = itemBottom(item);
        if (auto* box = std::get_if<BoxItem>(&item); box && crosses(top, bottom, cut)) {
            BoxItem lower = *box;
            lower.rect.setTop(cut);
            box->rect.setBottom(cut);
            keep.push_back(item);
            rest.items.emplace_back(lower);
        } else if (auto* line = std::get_if<LineItem>(&item); line && crosses(top, bottom, cut)) {
            // Only vertical lines cross a horizontal cut in templates; cut them where they meet it.
            LineItem lower = *line;
            QLineF& l = line->line;
            const double t = (cut - l.y1()) / (l.y2() - l.y1());
            const QPointF at = l.pointAt(t);
            if (l.y1() < l.y2()) {
                l.setP2(at);
                lower.line.setP1(at);
            } else {
                l.setP1(at);
                lower.line.setP2(at);
            }
            keep.push_back(item);
            rest.items.emplace_back(lower);
        } else if (top < cut - 1e-6) {
            keep.push_back(std::move(item));
        } else {
            rest.items.push_back(std::move(item));
        }
    }
    for (PageItem& item : rest.items)
        translate(item, 0, -cut);
    band.items = std::move(keep);
    for (double b : band.breaks)
        if (b > cut + 1e-6)
            rest.breaks.push_back(b - cut);
    std::erase_if(band.breaks, [cut](double b) { return b >= cut - 1e-6; });
    for (double b : band.pageBreaks)
        if (b > cut + 1e-6)
            rest.pageBreaks.push_back(b - cut);
    std::erase_if(band.pageBreaks, [cut](double b) { return b >= cut - 1e-6; });
    band.height = cut;
    return rest;
}

PageFlow::PageFlow(Document& doc, double left, double top, double bottom, Hooks hooks)
    : m_doc(doc)
    , m_left(left)
    , m_top(top)
    , m_bottom(bottom)
    , m_hooks(std::move(hooks))
{
}

void PageFlow::startPage()
{
    m_doc.pages.emplace_back();
    m_started = true;
    m_y = m_top;
    m_bodyTop = m_top;
    m_lowest = m_top;
    m_column = 0;
    m_starting = true;
    if (m_hooks.pageStarted)
        m_hooks.pageStarted();
    m_starting = false;
    m_bodyTop = m_y;
    if (m_inColumns)
        startColumns();
}

void PageFlow::finishPage(bool last)
{
    if (m_inColumns)
        finishColumns();
    m_column = 0;
    if (m_hooks.pageFinishing)
        m_hooks.pageFinishing(last);
}

// The columns start at the current height: each gets its start (across: all of them, side by side).
void PageFlow::startColumns()
{
    m_columnTop = m_y;
    m_starting = true;
    if (m_across) {
        double lowest = m_y;
        for (m_column = 0; m_column < m_columns; ++m_column) {
            m_y = m_columnTop;
            if (m_hooks.columnStarted)
                m_hooks.columnStarted();
            lowest = std::max(lowest, m_y);
        }
        m_y = lowest;
    } else if (m_hooks.columnStarted) {
        m_hooks.columnStarted();
    }
    m_column = 0;
    m_starting = false;
    m_bodyTop = m_y;
}

// Ends the current column (down) or all of them below the lowest line (across).
void PageFlow::finishColumns()
{
    if (!m_hooks.columnFinishing)
        return;
    if (!m_across) {
        m_hooks.columnFinishing();
        return;
    }
    m_y = std::max(m_y, m_lowest);
    for (m_column = 0; m_column < m_columns; ++m_column)
        m_hooks.columnFinishing();
    m_column = 0;
}

void PageFlow::put(BandOutput& band, double y)
{
    std::vector<PageItem>& items = m_doc.pages.back().items;
    const double x = columnLeft();
    for (PageItem& item : band.items) {
        translate(item, x, y);
        items.push_back(std::move(item));
    }
    m_lowest = std::max(m_lowest, y + band.height);
}

void PageFlow::putPart(BandOutput& band, double cut)
{
    BandOutput rest = splitBand(band, cut);
    clipBand(band, cut);                                // what starts at the top and is taller than the body
    put(band, m_y);
    m_y += band.height;
    band = std::move(rest);
}

// A whole band went in at the current height: across, the next one goes beside it until the line is full.
void PageFlow::placed(double height)
{
    if (!m_inColumns || !m_across) {
        m_y += height;
        return;
    }
    if (++m_column < m_columns)
        return;
    m_column = 0;
    m_y = m_lowest;
}

void PageFlow::place(BandOutput band)
{
    if (!m_started)
        startPage();
    if (m_starting) {                                   // the page or column header: the engine made it fit
        put(band, m_y);
        m_y += band.height;
        return;
    }
    if (m_breakPending) {
        m_breakPending = false;
        newPage();
    }
    bool pageWithoutRoom = false;
    while (true) {
        const auto forced = std::min_element(band.pageBreaks.begin(), band.pageBreaks.end());
        if (forced != band.pageBreaks.end() && *forced <= 1e-6) {
            band.pageBreaks.erase(forced);
            newPage();
            continue;
        }
        if (forced != band.pageBreaks.end() && *forced <= remaining() + 1e-6) {
            putPart(band, *forced);
            if (band.items.empty() && band.pageBreaks.empty()) {
                m_breakPending = true;                  // the next band, if any, starts the next page
                return;
            }
            newPage();
            continue;
        }
        if (band.height <= remaining() + 1e-6) {
            put(band, m_y);
            placed(band.height);
            return;
        }
        // Too tall for what is left: break inside the band if it allows it and the column has room for a part,
        // else go on in the next column or on a new page.
        const double cut = lastBreakWithin(band, remaining());
        if (cut > 0 && (columnFresh() || band.height > capacity())) {
            putPart(band, cut);
            advance();
            continue;
        }
        if (!columnFresh()) {
            advance();
            continue;
        }
        if (remaining() <= 1e-6 && !pageWithoutRoom) {
            // The page start filled the page; the next one may leave room.
            pageWithoutRoom = true;
            finishPage(false);
            startPage();
            continue;
        }
        if (remaining() <= 1e-6) {
            put(band, m_y);
            placed(band.height);
            return;
        }
        // No page holds this part whole: it is cut where the body ends.
        putPart(band, cutWithin(band, remaining()));
        if (band.items.empty() && band.pageBreaks.empty())
            return;
        advance();
    }
}

void PageFlow::placeAt(BandOutput band, double y, bool inColumn)
{
    if (!m_started)
        startPage();
    if (inColumn) {
        put(band, y);
        return;
    }
    for (PageItem& item : band.items) {
        translate(item, m_left, y);
        m_doc.pages.back().items.push_back(std::move(item));
    }
}

void PageFlow::newPage()
{
    if (!m_started || fresh())
        return;
    finishPage(false);
    startPage();
}

void PageFlow::advance()
{
    if (columnFresh())
        return;
    if (!m_inColumns || m_across || m_column + 1 >= m_columns) {
        finishPage(false);
        startPage();
        return;
    }
    if (m_hooks.columnFinishing)
        m_hooks.columnFinishing();
    ++m_column;
    m_y = m_columnTop;
    m_starting = true;
    if (m_hooks.columnStarted)
        m_hooks.columnStarted();
    m_starting = false;
    m_bodyTop = m_y;
}

void PageFlow::newColumn()
{
    if (!m_inColumns || !m_across) {
        advance();
    } else if (m_column > 0) {
        m_column = 0;
        m_y = m_lowest;
    }
}

void PageFlow::beginColumns(int count, double step, bool across)
{
    if (m_breakPending) {
        m_breakPending = false;
        newPage();
    }
    m_columns = std::max(1, count);
    m_step = step;
    m_across = across && m_columns > 1;
    m_inColumns = true;
    if (!m_started) {
        startPage();
        return;
    }
    std::vector<PageItem>& items = m_doc.pages.back().items;
    const size_t mark = items.size();
    const double y = m_y, lowest = m_lowest, bodyTop = m_bodyTop;
    const bool pageFresh = fresh();
    startColumns();
    if (!pageFresh && m_y > m_bottom + 1e-6) {
        // The column header does not fit below what the page holds: the columns start on the next page.
        items.erase(items.begin() + std::ptrdiff_t(mark), items.end());
        m_y = y;
        m_lowest = lowest;
        m_bodyTop = bodyTop;
        m_inColumns = false;
        finishPage(false);
        m_inColumns = true;
        startPage();
    }
}

void PageFlow::endColumns()
{
    if (!m_inColumns)
        return;
    if (m_started) {
        finishColumns();
        m_y = std::max(m_y, m_lowest);
    }
    m_inColumns = false;
    m_across = false;
    m_columns = 1;
    m_column = 0;
}

void PageFlow::finish()
{
    if (!m_started)
        startPage();
    finishPage(true);
}

} // namespace report
