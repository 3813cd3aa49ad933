#pragma once
// The indexed-string canvas on a QPainter (or, for measuring only, on a paint device).

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "domain/string_with_indexes_draw.h"

class QPainter;
class QPaintDevice;

namespace kt2 {

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

class TQtIndexCanvas : public IIndexCanvas {
public:
    // Draws with the painter's current font and pen; the painter's font is restored on destruction.
    explicit TQtIndexCanvas(QPainter& painter);
    // Measures only: drawing and filling do nothing.
    TQtIndexCanvas(const QFont& font, QPaintDevice* device);
    ~TQtIndexCanvas() override;
    TQtIndexCanvas(const TQtIndexCanvas&) = delete;
    TQtIndexCanvas& operator=(const TQtIndexCanvas&) = delete;

    // The brush of ifBrush fills; none (the default) fills nothing.
    void SetBrush(std::optional<QColor> color) { FBrush = color; }
    void SetButtonFace(const QColor& color) { FButtonFace = color; }

    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOutAt(int x, int y, std::string_view text) override;
    double FontSize() override;
    void SetFontSize(double points) override;
    // Greek letters are drawn in the current font (its fallback supplies the glyphs).
    void SetGreek(bool) override {}
    void FillRect(const TTextRect& rect, TIxFill fill) override;
    TTextRect CalcTextRect(std::string_view text, const TTextRect& rect) override;

private:
    double PointsOf(const QFont& font) const;

    QPainter* FPainter;
    QPaintDevice* FDevice;
    QFont FBase;
    QFont FCurrent;
    double FBaseSize;
    std::optional<QColor> FBrush;
    QColor FButtonFace;
};

}  // namespace kt2
