#include "ui/qt_index_canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kt2 {
namespace {

// Pixel-sized and tiny fonts: sizes are in points at the device's resolution, indexes get smaller
// but never vanish, and the painter gets its own font back.
TEST(QtIndexCanvasTest, FontSizesInOneUnit) {
    QImage image(200, 50, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(16);
    painter.setFont(pixels);
    const TStringWithIndexesDraw draw;
    {
        TQtIndexCanvas canvas(painter);
        EXPECT_DOUBLE_EQ(canvas.FontSize(), 12.0);
        const int plain = canvas.TextWidth("1");
        canvas.SetFontSize(ReducedFontSize(canvas.FontSize()));
        EXPECT_LT(canvas.TextWidth("1"), plain);
        canvas.SetFontSize(12.0);
        EXPECT_EQ(painter.font().pixelSize(), 16);
        EXPECT_EQ(draw.Width(canvas, "U~1"), canvas.TextWidth("U") + [&] {
            canvas.SetFontSize(10.0);
            const int w = canvas.TextWidth("1");
            canvas.SetFontSize(12.0);
            return w;
        }());
        draw.Draw(canvas, 0, 0, "U~1^2@d");
    }
    EXPECT_EQ(painter.font(), pixels);

    QFont tiny("DejaVu Sans");
    tiny.setPointSizeF(1.5);
    painter.setFont(tiny);
    TQtIndexCanvas canvas(painter);
    canvas.SetFontSize(ReducedFontSize(canvas.FontSize()));
    EXPECT_GT(painter.font().pointSizeF(), 0);
    EXPECT_GT(canvas.TextHeight("1"), 0);
}

}  // namespace
}  // namespace kt2
