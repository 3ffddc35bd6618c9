#include "report/PagePainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace report;

TEST(PagePainter, DrawsPointsAtTheDevicesResolution)
{
    Document doc;
    doc.pageSize = QSizeF(144, 72);                    // 2 x 1 inch
    doc.fonts = {FontSpec{"DejaVu Sans", 20}};
    Page page;
    page.items.emplace_back(BoxItem{QRectF(0, 0, 72, 72), BoxShape::Rectangle, 0, 0, qRgb(255, 0, 0), Qt::SolidLine});
    page.items.emplace_back(TextItem{QRectF(72, 0, 72, 72), "W", 0, qRgb(0, 0, 255), Qt::AlignLeft});
    doc.pages.push_back(page);

    std::vector<int> bluePixels;
    for (int dpi : {72, 144}) {
        QImage image(2 * dpi, dpi, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        PagePainter(doc).paint(doc.pages[0], painter);
        painter.end();
        // The box fills the left inch exactly; the text is drawn in its colour in the right inch.
        EXPECT_EQ(image.pixel(dpi / 2, dpi / 2), qRgb(255, 0, 0)) << dpi;
        EXPECT_EQ(image.pixel(dpi + dpi / 20, dpi - 2), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(image.pixel(dpi - 1, dpi - 1), qRgb(255, 0, 0)) << dpi;
        int blue = 0;
        for (int x = dpi; x < 2 * dpi; ++x)
            for (int y = 0; y < dpi; ++y)
                blue += qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 100;
        bluePixels.push_back(blue);
    }
    // The W is drawn, and at twice the resolution it covers about four times the pixels.
    EXPECT_GT(bluePixels[0], 50);
    EXPECT_NEAR(double(bluePixels[1]) / bluePixels[0], 4.0, 1.0);
}
