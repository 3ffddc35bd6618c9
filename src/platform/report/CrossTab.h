// Crosstabs: the rows of a pipeline summarised into a table, one row per value (or combination of values) of
// the row fields, one column per value of the column fields, each cell the sum, count, minimum, maximum or
// average of a value field, with totals at the right and at the bottom.
#pragma once

#include "report/PageFlow.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace report {

class Cursor;
class TextMetrics;
struct FontSpec;

enum class CrossTabCalc { Sum, Count, Min, Max, Average };

struct CrossTabValue {
    QString field;
    QString caption;                                    // empty: the field's name
    CrossTabCalc calc = CrossTabCalc::Sum;
    QString displayFormat;
};

struct CrossTabSpec {
    QString pipeline;
    QStringList rowFields;                              // outermost first
    QStringList columnFields;
    std::vector<CrossTabValue> values;
    QString totalCaption = QStringLiteral("Grand Total");
};

// The table as texts: `cells[r][c]`, the first `headerRows` rows hold the column captions and the first
// `headerColumns` columns the row captions.
struct CrossTabGrid {
    std::vector<QStringList> cells;
    int headerRows = 0;
    int headerColumns = 0;
};

// Reads every row of `data` from the first and summarises it. A field the pipeline does not have reads as
// empty; `missing` gets its name.
CrossTabGrid crossTabulate(const CrossTabSpec& spec, Cursor& data, QStringList& missing);

// Lays the table out from (0, 0): columns as wide as their widest text, a frame around every cell, a break
// point under each row so that a long table continues on the next page.
BandOutput layoutCrossTab(const CrossTabGrid& grid, const FontSpec& font, int fontIndex, QRgb color,
                          TextMetrics& metrics);

} // namespace report
