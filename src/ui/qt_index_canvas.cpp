/*
 * Measures, draws and fills for index strings using Qt fonts. With no painter, drawing and filling
 * return at once while measuring works the same way. Metrics come from FCurrent, and SetFontSize
 * gives the painter that same font, so drawn text agrees with measured widths. The painter must
 * outlive the canvas, whose destructor puts the base font back.
 */
#include "ui/qt_index_canvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QScreen>

namespace kt2 {

TQtIndexCanvas::TQtIndexCanvas(QPainter& painter)
    : FPainter(&painter),
      FDevice(painter.device()),
      FBase(painter.font()),
      FCurrent(FBase),
      FBaseSize(PointsOf(FBase)),
      FButtonFace(QPalette().color(QPalette::Button)) {}

TQtIndexCanvas::TQtIndexCanvas(const QFont& font, QPaintDevice* device)
    : FPainter(nullptr),
      FDevice(device),
      FBase(font),
      FCurrent(FBase),
      FBaseSize(PointsOf(FBase)),
      FButtonFace(QPalette().color(QPalette::Button)) {}

TQtIndexCanvas::~TQtIndexCanvas() {
    if (FPainter) FPainter->setFont(FBase);
}

double TQtIndexCanvas::PointsOf(const QFont& font) const {
    // Qt reports -1 here for a font set in pixels. Such a font is converted below: 16 pixels at 96
    // dpi are 16 * 72 / 96 = 12 points.
    if (font.pointSizeF() > 0) return font.pointSizeF();
    // A pixel-sized font: its size in points at the device's resolution.
    int dpi = FDevice ? FDevice->logicalDpiY() : 0;
    if (dpi <= 0 && QGuiApplication::primaryScreen())
        dpi = static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    if (dpi <= 0) dpi = 96;
    return font.pixelSize() * 72.0 / dpi;
}

int TQtIndexCanvas::TextWidth(std::string_view text) {
    return QFontMetrics(FCurrent, FDevice).horizontalAdvance(ToQString(text));
}

int TQtIndexCanvas::TextHeight(std::string_view) { return QFontMetrics(FCurrent, FDevice).height(); }

void TQtIndexCanvas::TextOutAt(int x, int y, std::string_view text) {
    if (!FPainter) return;
    // drawText expects the baseline, while y is the top of the line, so the ascent is added: y =
    // 10 with an ascent of 12 draws at 22.
    FPainter->drawText(QPoint(x, y + QFontMetrics(FCurrent, FDevice).ascent()), ToQString(text));
}

double TQtIndexCanvas::FontSize() { return PointsOf(FCurrent); }

void TQtIndexCanvas::SetFontSize(double points) {
    // Starts from the base font each time, so earlier sizes leave no trace. At the base size the
    // font is not touched, which keeps a pixel-sized font exact instead of passing it through
    // points.
    FCurrent = FBase;
    if (points != FBaseSize) FCurrent.setPointSizeF(points);
    if (FPainter) FPainter->setFont(FCurrent);
}

void TQtIndexCanvas::FillRect(const TTextRect& rect, TIxFill fill) {
    if (!FPainter) return;
    // Right and Bottom are exclusive, but a QRect made from two corners includes both, hence the -
    // 1: Left 0 and Right 10 cover pixels 0 to 9.
    const QRect r(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
    if (fill == ifButtonFace)
        FPainter->fillRect(r, FButtonFace);
    else if (FBrush)
        FPainter->fillRect(r, *FBrush);
}

TTextRect TQtIndexCanvas::CalcTextRect(std::string_view text, const TTextRect& rect) {
    // Only the left, top and width of the rectangle matter; the huge height lets the text wrap
    // onto as many lines as it needs. A single word wider than the rectangle can make the result
    // wider than what was passed in.
    const QRect bounds = QFontMetrics(FCurrent, FDevice)
                             .boundingRect(QRect(rect.Left, rect.Top, std::max(rect.Width(), 1), 1 << 20),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ToQString(text));
    return {rect.Left, rect.Top, rect.Left + bounds.width(), rect.Top + bounds.height()};
}

}  // namespace kt2
