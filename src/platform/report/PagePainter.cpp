/*
 * Draws one page of the model through a QPainter, scaling points to device units and switching
 * fonts and pens only when an item needs a different one; the painter's state is saved at the
 * start and restored at the end.
 */
#include "report/PagePainter.h"

#include "report/TextMetrics.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// A transparent colour or Qt::NoPen gives no pen, so nothing is stroked; flat caps end a stroke
// exactly at its endpoints.
QPen penOf(QRgb color, double width, int style)
{
    if (qAlpha(color) == 0 || style == Qt::NoPen)
        return Qt::NoPen;
    QPen pen(QColor::fromRgba(color), width, Qt::PenStyle(style));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}
} // namespace

PagePainter::PagePainter(const Document& doc)
    : m_doc(doc)
{
}

void PagePainter::paint(const Page& page, QPainter& painter)
{
    // Items are drawn in device units (points times the device's resolution) with fonts at their own size, the
    // way a program draws straight on the device; the painter's own transform (the preview's zoom) still applies.
    const QPaintDevice* device = painter.device();
    // Device units per point: at 96 logical dpi each point becomes 96 / 72 ≈ 1.333 units.
    const double kx = device->logicalDpiX() / 72.0;
    const double ky = device->logicalDpiY() / 72.0;
    // The cached fonts are rebuilt only when the vertical dpi changes or the document's font count
    // differs from the cache, so repeated pages reuse them.
    if (device->logicalDpiY() != m_dpi || m_fonts.size() != m_doc.fonts.size()) {
        m_dpi = device->logicalDpiY();
        m_fonts.clear();
        for (const FontSpec& spec : m_doc.fonts)
            m_fonts.push_back(qtFont(spec, 72));
    }
    auto rect = [&](const QRectF& r) { return QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky); };
    auto point = [&](const QPointF& p) { return QPointF(p.x() * kx, p.y() * ky); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The last font index and text colour that were set; -1 and 0 make the first text item set
    // both.
    int font = -1;
    QRgb textColor = 0;
    painter.setPen(Qt::black);
    for (const PageItem& item : page.items) {
        std::visit(Overloaded{
                       [&](const TextItem& t) {
                           if (t.font != font) {
                               font = t.font;
                               painter.setFont(m_fonts[size_t(font)]);
                           }
                           // A line or box may have left a NoPen pen even when the colour matches,
                           // so the text pen is set again in that case.
                           if (t.color != textColor || painter.pen().style() == Qt::NoPen) {
                               textColor = t.color;
                               painter.setPen(QColor::fromRgba(t.color));
                           }
                           // Lines are never wrapped, and Qt::TextDontClip is added unless the
                           // item asks to be cut to its rect.
                           painter.drawText(rect(t.rect),
                                            t.flags | Qt::AlignTop | Qt::TextSingleLine
                                                | (t.clip ? 0 : Qt::TextDontClip),
                                            t.text);
                       },
                       [&](const LineItem& l) {
                           // The pen width in points is scaled like the vertical coordinates.
                           painter.setPen(penOf(l.color, l.width * ky, l.style));
                           painter.drawLine(point(l.line.p1()), point(l.line.p2()));
                           // Resetting the remembered colour makes the next text set its own pen
                           // instead of drawing with this item's pen.
                           textColor = 0;
                       },
                       [&](const BoxItem& b) {
                           painter.setPen(penOf(b.penColor, b.penWidth * ky, b.penStyle));
                           painter.setBrush(qAlpha(b.fillColor) ? QBrush(QColor::fromRgba(b.fillColor))
                                                                : QBrush(Qt::NoBrush));
                           switch (b.shape) {
                           case BoxShape::Rectangle:
                               painter.drawRect(rect(b.rect));
                               break;
                           case BoxShape::RoundedRectangle:
                               painter.drawRoundedRect(rect(b.rect), 25, 25, Qt::RelativeSize);
                               break;
                           case BoxShape::Ellipse:
                               painter.drawEllipse(rect(b.rect));
                               break;
                           }
                           // The brush goes back to none, so later items are not filled with this
                           // box's colour.
                           painter.setBrush(Qt::NoBrush);
                           textColor = 0;
                       },
                       [&](const ImageItem& i) {
                           // The clip is set inside its own save and restore, so it limits this
                           // image only.
                           painter.save();
                           painter.setClipRect(rect(i.clip), Qt::IntersectClip);
                           painter.drawImage(rect(i.target), i.image);
                           painter.restore();
                       },
                   },
                   item);
    }
    painter.restore();
}

} // namespace report
