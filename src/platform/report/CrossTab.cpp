/*
 * Builds a crosstab in two steps. crossTabulate walks the cursor once and files each row's values
 * into accumulators keyed by the row's row key and column key, and also into row totals, column
 * totals and a grand total. It then writes the whole table out as text. layoutCrossTab turns that
 * text grid into framed cells and text items. The sorted maps fix the order of rows and columns,
 * and every body row takes its columns from the column totals, so all rows have the same cells in
 * the same order.
 */
#include "report/CrossTab.h"

#include "report/DataPipeline.h"
#include "report/DisplayFormat.h"
#include "report/TextMetrics.h"

#include <cmath>
#include <limits>
#include <map>

namespace report {

namespace {

// Keys sort as the values they hold: numbers by size, dates by time, everything else as text.
struct KeyLess {
    // Compares element by element. When QVariant::compare cannot order two values (a number and a
    // text, say), their texts decide, and equal texts go on to the next element. A key that is a
    // prefix of the other sorts first.
    bool operator()(const QVariantList& a, const QVariantList& b) const
    {
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            const QPartialOrdering order = QVariant::compare(a[i], b[i]);
            if (order == QPartialOrdering::Less)
                return true;
            if (order == QPartialOrdering::Greater)
                return false;
            if (order == QPartialOrdering::Unordered) {
                const int text = a[i].toString().compare(b[i].toString());
                if (text != 0)
                    return text < 0;
            }
        }
        return a.size() < b.size();
    }
};

// Running figures for one cell and one value definition; only values that read as numbers reach
// sum, min and max.
struct Accumulator {
    double sum = 0;
    qint64 count = 0;
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    bool integral = true;

    void add(const QVariant& v)
    {
        // Null and invalid values are skipped entirely: they are not counted and do not touch any
        // figure.
        if (v.isNull() || !v.isValid())
            return;
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Counted before the number check, so a value that is not a number still counts but leaves
        // sum, min and max alone.
        ++count;
        if (!ok)
            return;
        // Stays true only while every number is whole and under 9e15 in size, a range where a
        // double holds whole numbers exactly, so result can hand them back as qint64. For example,
        // 2 and 3 sum to the integer 5, while 2 and 3.5 sum to the double 5.5.
        integral = integral && std::floor(d) == d && std::abs(d) < 9e15;
        sum += d;
        min = std::min(min, d);
        max = std::max(max, d);
    }

    QVariant result(CrossTabCalc calc) const
    {
        // Sum is empty only when nothing was counted, and text values alone give 0. Min and Max
        // stay infinite, and so empty, until a number arrives. Average is always a double.
        auto number = [&](double d) { return integral ? QVariant(qint64(d)) : QVariant(d); };
        switch (calc) {
        case CrossTabCalc::Count:
            return QVariant(count);
        case CrossTabCalc::Sum:
            return count ? number(sum) : QVariant();
        case CrossTabCalc::Min:
            return std::isfinite(min) ? number(min) : QVariant();
        case CrossTabCalc::Max:
            return std::isfinite(max) ? number(max) : QVariant();
        case CrossTabCalc::Average:
            return count ? QVariant(sum / double(count)) : QVariant();
        }
        return {};
    }
};

using Cells = std::vector<Accumulator>;                 // one per value definition

// One entry per field. A field the cursor lacks (-1) gives a null entry, so all rows share that
// level of the key.
QVariantList keyOf(const Cursor& data, const std::vector<int>& fields)
{
    QVariantList key;
    for (int f : fields)
        key << (f < 0 ? QVariant() : data.value(f));
    return key;
}

// Keeps -1 for a missing name so the indexes line up with the names; each missing name goes into
// `missing` once.
std::vector<int> indexesOf(const Cursor& data, const QStringList& names, QStringList& missing)
{
    std::vector<int> indexes;
    for (const QString& name : names) {
        const int i = data.fieldIndex(name);
        if (i < 0 && !missing.contains(name))
            missing << name;
        indexes.push_back(i);
    }
    return indexes;
}

} // namespace

CrossTabGrid crossTabulate(const CrossTabSpec& spec, Cursor& data, QStringList& missing)
{
    const std::vector<int> rowIdx = indexesOf(data, spec.rowFields, missing);
    const std::vector<int> colIdx = indexesOf(data, spec.columnFields, missing);
    QStringList valueNames;
    for (const CrossTabValue& v : spec.values)
        valueNames << v.field;
    const std::vector<int> valueIdx = indexesOf(data, valueNames, missing);
    // At least one value slot, so a table without value definitions still has the slot that counts
    // rows.
    const size_t nValues = std::max<size_t>(1, spec.values.size());

    std::map<QVariantList, std::map<QVariantList, Cells, KeyLess>, KeyLess> body;
    std::map<QVariantList, Cells, KeyLess> rowTotals;
    std::map<QVariantList, Cells, KeyLess> columnTotals;
    Cells grand(nValues);
    for (data.first(); !data.eof(); data.next()) {
        const QVariantList row = keyOf(data, rowIdx);
        const QVariantList column = keyOf(data, colIdx);
        // operator[] creates these entries on a key's first row; the resize below sizes them then
        // and does nothing on later rows. grand is sized up front.
        Cells& cell = body[row][column];
        Cells& rowTotal = rowTotals[row];
        Cells& columnTotal = columnTotals[column];
        for (Cells* c : {&cell, &rowTotal, &columnTotal})
            c->resize(nValues);
        // A value definition whose field the pipeline lacks also reads as 1 per row.
        for (size_t v = 0; v < nValues; ++v) {
            // Without value definitions the table counts rows.
            const QVariant value = v < valueIdx.size() && valueIdx[v] >= 0 ? data.value(valueIdx[v]) : QVariant(1);
            for (Cells* c : {&cell, &rowTotal, &columnTotal, &grand})
                (*c)[v].add(value);
        }
    }

    // The one implicit slot of a table without value definitions is a count.
    auto calcOf = [&](size_t v) { return v < spec.values.size() ? spec.values[v].calc : CrossTabCalc::Count; };
    // A null cells pointer stands for a row and column pair that no data row had; it prints as
    // empty text.
    auto text = [&](const Cells* cells, size_t v) {
        if (!cells)
            return QString();
        const QString format = v < spec.values.size() ? spec.values[v].displayFormat : QString();
        return formatValue((*cells)[v].result(calcOf(v)), format);
    };
    // The total column exists only with column fields and the total row only with row fields.
    // Value captions get a header row of their own only with two or more value definitions.
    const bool totalColumn = !spec.columnFields.isEmpty();
    const bool totalRow = !spec.rowFields.isEmpty();
    const bool valueCaptions = nValues > 1;

    CrossTabGrid grid;
    // Example: row field Region, column fields Year and Quarter, and two values give 1 header
    // column and 3 header rows: Year, Quarter, then the value captions, with Region on the last
    // row.
    grid.headerColumns = std::max<int>(1, int(spec.rowFields.size()));
    grid.headerRows = std::max<int>(1, int(spec.columnFields.size()) + (valueCaptions ? 1 : 0));
    for (int level = 0; level < grid.headerRows; ++level) {
        QStringList cells;
        const bool last = level == grid.headerRows - 1;
        // Row field names go only on the last header row, above their own columns.
        for (int h = 0; h < grid.headerColumns; ++h)
            cells << (last && h < spec.rowFields.size() ? spec.rowFields[h] : QString());
        const bool captionLevel = valueCaptions && last;
        // Each column spans nValues cells; its key value at this level is written over the first
        // of them and the others stay blank. A caption level needs two or more definitions, so
        // spec.values[v] exists there. Without column fields the one empty key writes nothing.
        for (const auto& [column, totals] : columnTotals) {
            Q_UNUSED(totals)
            for (size_t v = 0; v < nValues; ++v) {
                if (captionLevel)
                    cells << (spec.values[v].caption.isEmpty() ? spec.values[v].field : spec.values[v].caption);
                else
                    cells << (v == 0 && level < column.size() ? formatValue(column[level], QString()) : QString());
            }
        }
        if (totalColumn) {
            for (size_t v = 0; v < nValues; ++v) {
                if (captionLevel)
                    cells << (spec.values[v].caption.isEmpty() ? spec.values[v].field : spec.values[v].caption);
                else
                    cells << (level == 0 && v == 0 ? spec.totalCaption : QString());
            }
        }
        grid.cells.push_back(cells);
    }
    // One body row per row key, in sorted order. The columns come from columnTotals rather than
    // the row's own map, so a combination the row never met still gets its empty cells.
    for (const auto& [row, columns] : body) {
        QStringList cells;
        for (int h = 0; h < grid.headerColumns; ++h)
            cells << (h < row.size() ? formatValue(row[h], QString()) : QString());
        for (const auto& [column, totals] : columnTotals) {
            Q_UNUSED(totals)
            const auto found = columns.find(column);
            for (size_t v = 0; v < nValues; ++v)
                cells << text(found == columns.end() ? nullptr : &found->second, v);
        }
        if (totalColumn)
            for (size_t v = 0; v < nValues; ++v)
                cells << text(&rowTotals[row], v);
        grid.cells.push_back(cells);
    }
    // The caption goes in the first header column, each column's totals go under it, and the grand
    // total goes in the corner when there is a total column.
    if (totalRow) {
        QStringList cells{spec.totalCaption};
        for (int h = 1; h < grid.headerColumns; ++h)
            cells << QString();
        for (const auto& [column, totals] : columnTotals)
            for (size_t v = 0; v < nValues; ++v)
                cells << text(&totals, v);
        if (totalColumn)
            for (size_t v = 0; v < nValues; ++v)
                cells << text(&grand, v);
        grid.cells.push_back(cells);
    }
    return grid;
}

BandOutput layoutCrossTab(const CrossTabGrid& grid, const FontSpec& font, int fontIndex, QRgb color,
                          TextMetrics& metrics)
{
    constexpr double pad = 2;                           // points between a text and its frame
    BandOutput out;
    // An empty grid gives an empty output with height 0.
    if (grid.cells.empty())
        return out;
    // Each column is as wide as its widest text across all rows, header rows included, plus
    // padding on both sides. A row shorter than the longest still gets empty frames for the cells
    // it lacks.
    std::vector<double> widths;
    for (const QStringList& row : grid.cells) {
        widths.resize(std::max(widths.size(), size_t(row.size())), 0);
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], metrics.width(row[c], font) + 2 * pad);
    }
    // Every row is one line tall plus the padding, so lineHeight + 4 points.
    const double rowHeight = metrics.lineHeight(font) + 2 * pad;
    double y = 0;
    for (size_t r = 0; r < grid.cells.size(); ++r) {
        const QStringList& row = grid.cells[r];
        double x = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            const QRectF cell(x, y, widths[c], rowHeight);
            out.items.emplace_back(BoxItem{cell, BoxShape::Rectangle, 0.5, color, 0, Qt::SolidLine});
            const QString text = qsizetype(c) < row.size() ? row[qsizetype(c)] : QString();
            if (!text.isEmpty()) {
                // Cells past the header rows and header columns are right-aligned, totals
                // included; captions are left-aligned.
                const bool number = int(r) >= grid.headerRows && int(c) >= grid.headerColumns;
                out.items.emplace_back(TextItem{cell.adjusted(pad, pad, -pad, -pad), text, fontIndex, color,
                                                number ? int(Qt::AlignRight) : int(Qt::AlignLeft)});
            }
            x += widths[c];
        }
        y += rowHeight;
        // A break after every row but the last lets the table split between any two rows.
        if (r + 1 < grid.cells.size())
            out.breaks.push_back(y);
    }
    out.height = y;
    return out;
}

} // namespace report
