#pragma once
// A label that draws its caption as an indexed string ("U~н~о~м", "@dU").

#include <QWidget>

#include <string>
#include <string_view>

#include "domain/string_with_indexes_draw.h"

namespace kt2 {

class TIxLabel : public QWidget {
    Q_OBJECT

public:
    explicit TIxLabel(QWidget* parent = nullptr);
    TIxLabel(std::string_view caption, QWidget* parent = nullptr);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string_view caption);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap);
    // Pixels between the top of the label and the top of the text.
    int TopShift() const { return FTopShift; }
    void SetTopShift(int shift);
    TStringWithIndexesDraw& StringPresentOpt() { return FStringPresentOpt; }
    const TStringWithIndexesDraw& StringPresentOpt() const { return FStringPresentOpt; }

    // The extent of the drawn caption when it may be at most maxWidth wide (word-wrapped or not),
    // without the top shift and margins.
    QSize TextExtent(int maxWidth) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return FWordWrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The caption as measured: an empty one, or a lone "&", counts as one space.
    std::string MeasuredCaption() const;

    std::string FCaption;
    bool FWordWrap = false;
    int FTopShift = 3;
    TStringWithIndexesDraw FStringPresentOpt;
};

}  // namespace kt2
