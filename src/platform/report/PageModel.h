// The device-independent page model: what the band engine produces and what PagePainter draws on a screen,
// a printer or a PDF. Plain values in points (1/72 inch) from the top left corner of the paper; no widgets and
// no design objects, so that tests compare pages directly.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 10;                                   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int stretch = 100;                                  // percent of the width it prints at; below 100 narrowed

    bool operator==(const FontSpec&) const = default;
};

// One line of text. `flags` holds the horizontal alignment (Qt::AlignLeft, AlignHCenter, AlignRight); the text
// sits at the top of `rect` and is never wrapped by the painter (the engine has broken the lines). With `clip`
// the painter cuts it to `rect`: a text wider than a box that does not grow, even in its narrowed font, stays
// inside it.
struct TextItem {
    QRectF rect;
    QString text;
    int font = 0;                                       // index into Document::fonts
    QRgb color = 0xff000000;
    int flags = 0;
    bool clip = false;
};

struct LineItem {
    QLineF line;
    double width = 0.75;                                // points; 0 draws the thinnest line the device has
    QRgb color = 0xff000000;
    int style = 1;                                      // Qt::PenStyle
};

enum class BoxShape { Rectangle, RoundedRectangle, Ellipse };

// A filled and/or framed shape; a colour with alpha 0 means "no fill" or "no frame".
struct BoxItem {
    QRectF rect;
    BoxShape shape = BoxShape::Rectangle;
    double penWidth = 0.75;
    QRgb penColor = 0;
    QRgb fillColor = 0;
    int penStyle = 1;                                   // Qt::PenStyle
};

// An image drawn into `target`, cut to `clip` (the component's frame).
struct ImageItem {
    QRectF target;
    QRectF clip;
    QImage image;
};

using PageItem = std::variant<TextItem, LineItem, BoxItem, ImageItem>;

// The items of one page in drawing order (later items over earlier ones).
struct Page {
    std::vector<PageItem> items;
};

struct Document {
    QString title;
    QSizeF pageSize;                                    // points, as the paper is turned
    bool landscape = false;
    std::vector<FontSpec> fonts;
    std::vector<Page> pages;
    // What the engine skipped or could not do, for the preview to show: unknown components, missing pipelines...
    QStringList warnings;
};

// Moves an item by (dx, dy) points.
void translate(PageItem& item, double dx, double dy);
// The top and bottom of an item's extent on the page.
double itemTop(const PageItem& item);
double itemBottom(const PageItem& item);
// All texts of a page in drawing order, for tests and for finding things.
QStringList pageTexts(const Page& page);

} // namespace report
