/*
 * Compares the label's drawing pixel by pixel with a reference painted by hand, and checks its
 * disabled look and its size hint. The helpers fix the font, the background and four palette
 * colours, so that text, highlight and shadow can be told apart by exact colour.
 */
#include "ui/ix_label.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kt2 {
namespace {

QFont TestFont(double points) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    // Smoothed edges would give blended colours, and the exact colour counts would miss them.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage Render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Empty flags leave out the window background and child widgets, so the white fill above
    // remains behind the text.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void SetColours(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Light, Qt::red);
    palette.setColor(QPalette::Dark, Qt::blue);
    palette.setColor(QPalette::Button, Qt::white);
    widget.setPalette(palette);
}

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

TEST(IxLabelTest, DefaultsOnCreation) {
    TIxLabel label;
    EXPECT_EQ(label.height(), 20);
    EXPECT_EQ(label.TopShift(), 3);
    EXPECT_EQ(label.StringPresentOpt().DownSeparator(), U'~');
}

// The subscript is drawn 2 points smaller and 0.3 of its height lower, right after the 'U'.
TEST(IxLabelTest, SubscriptMatchesAHandDrawnReference) {
    TIxLabel label("U~1");
    label.setFont(TestFont(10));
    label.resize(60, 30);
    SetColours(label);
    const QImage drawn = Render(label);

    QImage expected(label.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&expected);
        painter.setPen(Qt::black);
        const QFont big = TestFont(10), small = TestFont(8);
        const QFontMetrics bigMetrics(big, &expected), smallMetrics(small, &expected);
        painter.setFont(big);
        // drawText() takes the baseline, so the ascent is added to the top edge, which is 3 pixels
        // down like the label's TopShift().
        painter.drawText(0, 3 + bigMetrics.ascent(), "U");
        // Rounded to the nearest pixel: a small font 13 pixels high gives 3.9 and so a shift of 4.
        const int shift = static_cast<int>(std::nearbyint(0.3 * smallMetrics.height()));
        painter.setFont(small);
        painter.drawText(bigMetrics.horizontalAdvance("U"), 3 + shift + smallMetrics.ascent(), "1");
    }
    EXPECT_GT(CountColour(drawn, qRgb(0, 0, 0)), 10);
    EXPECT_TRUE(drawn == expected);

    // The same letters without the separator must look different, otherwise the comparison above
    // would prove little.
    TIxLabel plain("U1");
    plain.setFont(TestFont(10));
    plain.resize(60, 30);
    SetColours(plain);
    EXPECT_FALSE(Render(plain) == drawn);
}

TEST(IxLabelTest, DisabledLabelIsEmbossed) {
    TIxLabel label("@dU~1");
    label.setFont(TestFont(12));
    label.resize(80, 30);
    SetColours(label);

    const QImage enabled = Render(label);
    EXPECT_GT(CountColour(enabled, qRgb(0, 0, 0)), 10);
    EXPECT_EQ(CountColour(enabled, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(CountColour(enabled, qRgb(0, 0, 255)), 0);

    label.setEnabled(false);
    const QImage disabled = Render(label);
    EXPECT_EQ(CountColour(disabled, qRgb(0, 0, 0)), 0);
    // The shadow is the enabled drawing in place; the highlight shows it 1 pixel right and down.
    int shadow = 0, highlight = 0;
    // The last row and column are left out because the pixel one step right and down is read too.
    for (int y = 0; y + 1 < enabled.height(); ++y)
        for (int x = 0; x + 1 < enabled.width(); ++x) {
            if (enabled.pixel(x, y) != qRgb(0, 0, 0)) continue;
            EXPECT_EQ(disabled.pixel(x, y), qRgb(0, 0, 255)) << x << "," << y;
            shadow++;
            // Not every highlight pixel can be seen, since shadow pixels cover some of them. That
            // is why the shadow is checked at each text pixel and the highlight only has to appear
            // somewhere.
            if (disabled.pixel(x + 1, y + 1) == qRgb(255, 0, 0)) highlight++;
        }
    EXPECT_GT(shadow, 10);
    EXPECT_GT(highlight, 0);
    EXPECT_EQ(CountColour(disabled, qRgb(255, 0, 0)) > 0, true);
}

TEST(IxLabelTest, SizeFollowsTheIndexedWidth) {
    TIxLabel label("K~U~(~n~)");
    label.setFont(TestFont(10));
    TIxLabel raw("KU(n)");
    raw.setFont(TestFont(10));
    // The separators take no room and the indexes are smaller, so the indexed text is narrower
    // than the same letters in full size.
    EXPECT_LT(label.sizeHint().width(), raw.sizeHint().width());
    EXPECT_GE(label.sizeHint().height(), 20);
    TIxLabel empty;
    EXPECT_GT(empty.sizeHint().width(), 0);
}

}  // namespace
}  // namespace kt2
