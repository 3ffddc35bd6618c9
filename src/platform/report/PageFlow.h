// Placing printed bands on pages: the body of each page runs from below the page header to the top of the
// page footer; a band that does not fit goes to the next page, or is split at one of its break points (between
// the lines of a memo, between the rows of a subreport) when it is taller than the space a page offers. Nothing
// goes below the body: a part that no page can hold is cut where the body ends, and its rest goes on.
#pragma once

#include "report/PageModel.h"

#include <functional>
#include <vector>

namespace report {

// A band as printed once: items relative to the band's top left corner, in points.
struct BandOutput {
    double height = 0;
    std::vector<PageItem> items;
    std::vector<double> breaks;                         // ascending; where a page may end inside the band
    std::vector<double> pageBreaks;                     // ascending; where the page must end inside the band
};

// Appends `part` below `whole` at `y`, shifted right by `x`: items, and break points (one at `y` too).
void appendBand(BandOutput& whole, BandOutput&& part, double x, double y);

// The largest break point of `band` that is at most `space` and above 0; 0 when there is none.
double lastBreakWithin(const BandOutput& band, double space);

// Cuts `band` at `cut`: what starts above the cut stays in `band` (whose height becomes `cut`), what starts at
// or below it moves, shifted up, into the result. Lines and boxes that cross the cut are cut in two.
BandOutput splitBand(BandOutput& band, double cut);

// Cuts the texts and images of `band` that reach below `bottom` at it (the painter draws them from their top).
void clipBand(BandOutput& band, double bottom);

// Where to cut a band that has no break point within `room`: above the texts and images that `room` would cut
// through, or at `room` itself when such an item starts at the top.
double cutWithin(const BandOutput& band, double room);

class PageFlow {
public:
    struct Hooks {
        std::function<void()> pageStarted;              // places the page header
        std::function<void(bool last)> pageFinishing;   // places the page footer
        std::function<void()> columnStarted;            // places the column header and what is reprinted
        std::function<void()> columnFinishing;          // places the column footer (placeAt, in the column)
    };

    // Pages of `doc.pageSize`; bands start at `left`; the body runs from `top` to `bottom` (points).
    PageFlow(Document& doc, double left, double top, double bottom, Hooks hooks);

    // Places a band in the body of the current page (starting the first page when none is started), in the
    // current column while columns are open.
    void place(BandOutput band);
    // Places a band at a fixed height of the current page, outside the flow: at the page's left (the page
    // footer), or at the current column's left (the column footer).
    void placeAt(BandOutput band, double y, bool inColumn = false);
    // Ends the current page and starts the next one; nothing happens on a page that has no body yet.
    void newPage();
    // Goes on where there is more room: the next column when the columns run down, else the next page;
    // nothing happens in a column that has nothing in it yet.
    void advance();
    // Starts the next column (down) or the next line (across), as a group that starts a new column asks.
    void newColumn();
    // Keeps `height` points free at the bottom of the body (for what closes each column's rows).
    void setReserve(double height) { m_reserve = height; }
    // From here on bands fill `count` columns `step` points apart: down each column to the body's end before
    // the next one starts, or `across` each line from the left. Each column starts and ends with the column
    // hooks, on every page. One column is the plain flow with those hooks.
    void beginColumns(int count, double step, bool across);
    // Ends the columns (their last column hooks) and goes on below the lowest of them, at the page's left.
    void endColumns();
    // Ends the last page.
    void finish();

    int pageCount() const { return int(m_doc.pages.size()); }
    int pageIndex() const { return pageCount() - 1; }
    double remaining() const { return m_bottom - m_reserve - m_y; }
    double capacity() const { return m_bottom - m_reserve - m_bodyTop; }
    // Where the next band would go on the current page.
    double y() const { return m_y; }
    // The lowest point of the body: the top of the page footer.
    double bottom() const { return m_bottom; }
    // True while the current page has nothing in its body but what its start put there.
    bool fresh() const { return columnFresh() && m_column == 0; }

private:
    // True while the current column has nothing but what its start put there.
    bool columnFresh() const { return !m_started || m_y <= m_bodyTop + 1e-6; }
    double columnLeft() const { return m_left + (m_inColumns ? m_column * m_step : 0); }
    void startPage();
    void finishPage(bool last);
    void startColumns();
    void finishColumns();
    void put(BandOutput& band, double y);
    void putPart(BandOutput& band, double cut);
    void placed(double height);

    Document& m_doc;
    double m_left, m_top, m_bottom;
    Hooks m_hooks;
    bool m_started = false;
    bool m_starting = false;
    double m_y = 0;
    double m_bodyTop = 0;                               // of the current column
    double m_reserve = 0;
    bool m_breakPending = false;                        // a page break ended the last band

    bool m_inColumns = false;
    int m_columns = 1;
    double m_step = 0;
    bool m_across = false;
    int m_column = 0;
    double m_columnTop = 0;                             // where the columns start on this page
    double m_lowest = 0;                                // the lowest bottom of what the columns hold on this page
};

} // namespace report
