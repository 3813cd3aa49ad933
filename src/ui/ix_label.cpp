/*
 * Paints a caption through an index-string drawer and finds the label's size by running the same
 * drawer on canvases that paint nothing. The setters store their value and then ask for both a new
 * layout and a repaint, because each of them can change the size as well as the look. Size queries
 * build a canvas from the widget's font, while paintEvent builds one on a live painter.
 */
#include "ui/ix_label.h"

#include <QPainter>

#include <algorithm>

#include "ui/qt_index_canvas.h"

namespace kt2 {

namespace {

constexpr int kDefaultHeight = 20;

// Measures by drawing nowhere: keeps the extent of everything that would be drawn.
class TMeasuringCanvas : public TQtIndexCanvas {
public:
    using TQtIndexCanvas::TQtIndexCanvas;
    // Records the far edges instead of painting: a piece 30 wide at x = 12 raises Right to at
    // least 42. Taking the maximum keeps the widest line and the lowest piece, whatever order the
    // drawer emits them in.
    void TextOutAt(int x, int y, std::string_view text) override {
        Right = std::max(Right, x + TextWidth(text));
        Bottom = std::max(Bottom, y + TextHeight(text));
    }
    int Right = 0;
    int Bottom = 0;
};

}  // namespace

TIxLabel::TIxLabel(QWidget* parent) : QWidget(parent) { resize(width(), kDefaultHeight); }

TIxLabel::TIxLabel(std::string_view caption, QWidget* parent) : TIxLabel(parent) { FCaption = caption; }

void TIxLabel::SetCaption(std::string_view caption) {
    if (FCaption == caption) return;
    FCaption = caption;
    updateGeometry();
    update();
}

void TIxLabel::SetWordWrap(bool wrap) {
    FWordWrap = wrap;
    updateGeometry();
    update();
}

void TIxLabel::SetTopShift(int shift) {
    FTopShift = shift;
    updateGeometry();
    update();
}

// Used for measuring only; paintEvent passes FCaption itself, so the substitute space is never
// painted.
std::string TIxLabel::MeasuredCaption() const {
    return FCaption.empty() || FCaption == "&" ? std::string(" ") : FCaption;
}

// Without wrapping, one drawing pass at the origin gives the extent. With wrapping, the first pass
// only calculates the rectangle for maxWidth, and the second draws into that width so that the
// canvas can record where the lines really end. The height of 1 << 20 in the second pass keeps the
// bottom edge from limiting the text.
QSize TIxLabel::TextExtent(int maxWidth) const {
    TMeasuringCanvas canvas(font(), const_cast<TIxLabel*>(this));
    const std::string caption = MeasuredCaption();
    if (!FWordWrap) {
        FStringPresentOpt.Draw(canvas, 0, 0, caption);
        return {canvas.Right, std::max(canvas.Bottom, FStringPresentOpt.Height(canvas, caption))};
    }
    TTextRect rect{0, 0, maxWidth, 0};
    FStringPresentOpt.DrawInRect(canvas, caption, rect, dtWordBreak | dtCalcRect);
    TTextRect drawn{0, 0, std::max(rect.Width(), 1), 1 << 20};
    FStringPresentOpt.DrawInRect(canvas, caption, drawn, dtWordBreak);
    return {std::max(rect.Width(), canvas.Right), canvas.Bottom};
}

QSize TIxLabel::sizeHint() const {
    TQtIndexCanvas canvas(font(), const_cast<TIxLabel*>(this));
    const QMargins m = contentsMargins();
    const int width = FStringPresentOpt.Width(canvas, MeasuredCaption());
    const int height = FTopShift + FStringPresentOpt.Height(canvas, MeasuredCaption());
    return {width + m.left() + m.right(), std::max(kDefaultHeight, height + m.top() + m.bottom())};
}

int TIxLabel::heightForWidth(int width) const {
    // Qt reads -1 as "height does not depend on width". When wrapping, a text height of 26 with
    // the default shift of 3 and no margins gives 29, while 13 gives 16 and is raised to 20.
    if (!FWordWrap) return -1;
    const QMargins m = contentsMargins();
    const int height = TextExtent(width - m.left() - m.right()).height();
    return std::max(kDefaultHeight, FTopShift + height + m.top() + m.bottom());
}

void TIxLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    TQtIndexCanvas canvas(painter);
    canvas.SetButtonFace(palette().color(QPalette::Button));
    const QRect client = contentsRect();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get exclusive
    // edges: a client 100 wide at left 0 has right() 99 and gives Right 100. The shift moves top
    // and bottom alike, so the rectangle keeps its height.
    TTextRect rect{client.left(), client.top() + FTopShift, client.right() + 1, client.bottom() + 1 + FTopShift};
    const unsigned flags = FWordWrap ? dtWordBreak : 0u;
    if (isEnabled()) {
        painter.setPen(palette().color(foregroundRole()));
        FStringPresentOpt.DrawInRect(canvas, FCaption, rect, flags);
        return;
    }
    // Disabled: embossed, first 1 pixel right and down in the highlight colour, then in place in the shadow.
    TTextRect moved{rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
    // The dark copy has to be drawn second, so that it covers the light one where the two overlap.
    painter.setPen(palette().color(QPalette::Light));
    FStringPresentOpt.DrawInRect(canvas, FCaption, moved, flags);
    painter.setPen(palette().color(QPalette::Dark));
    FStringPresentOpt.DrawInRect(canvas, FCaption, rect, flags);
}

}  // namespace kt2
