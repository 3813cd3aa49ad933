/*
 * Shows a borderless, modeless message window with its own caption bar and up to two buttons,
 * placed by pixel coordinates instead of a layout. Closing goes through CloseMessage, because
 * closeEvent refuses while FClosing is false; a button click first stores its result and then
 * takes the same path. An accepted close emits Finished and, through WA_DeleteOnClose, frees the
 * object, so a pointer to it must not be used afterwards.
 */
#include "ui/message_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "ui/qt_index_canvas.h"

namespace kt2 {

namespace {

constexpr int kWidth = 320;
constexpr int kCaptionHeight = 22;
constexpr int kButtonWidth = 80;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// The caption bar: dragging it moves its window.
class TCaptionBar : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
        // Keeps the pointer's offset from the window's corner. A press at (510, 305) on a window
        // at (500, 300) stores (10, 5), and dragging to (600, 400) then moves the window to (590,
        // 395), so the bar stays under the pointer.
        FGrab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
        FDragging = true;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!FDragging) return QLabel::mouseMoveEvent(event);
        window()->move(event->globalPosition().toPoint() - FGrab);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        FDragging = false;
        QLabel::mouseReleaseEvent(event);
    }

private:
    QPoint FGrab;
    bool FDragging = false;
};

QIcon KindIcon(const QStyle* style, TMyMessageKind kind) {
    switch (kind) {
        case mmkError: return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case mmkInformation: return style->standardIcon(QStyle::SP_MessageBoxInformation);
        case mmkQuestion: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
        case mmkWait: break;
    }
    return style->standardIcon(QStyle::SP_BrowserReload);
}

// A button's result: that of the standard button with the same caption, otherwise OK for the first
// and Cancel for the second.
TModalResult ButtonResultOf(const std::string& caption, size_t index) {
    // A matching caption wins over the position, so a first button with the standard caption for
    // No gives mrNo. Two buttons with captions of their own give mrOk and mrCancel.
    for (int r = mrOk; r <= mrYesToAll; ++r)
        if (ButtonCaption(static_cast<TModalResult>(r)) == caption) return static_cast<TModalResult>(r);
    return index == 0 ? mrOk : mrCancel;
}

}  // namespace

TMessageForm::TMessageForm(const TForMyMessage& message, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FOwner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("MessageForm");
    setWindowTitle(ToQString(message.caption));
    QPalette p = palette();
    p.setColor(QPalette::Window, kSkyBlue);
    setPalette(p);
    setAutoFillBackground(true);

    auto* caption = new TCaptionBar(ToQString(message.caption), this);
    caption->setObjectName("CaptionBar");
    caption->setAlignment(Qt::AlignCenter);
    caption->setAutoFillBackground(true);
    QPalette cp = caption->palette();
    // Copies the active colours into all colour groups, so the bar looks the same when the window
    // is not the active one.
    cp.setColor(QPalette::Window, cp.color(QPalette::Active, QPalette::Highlight));
    cp.setColor(QPalette::WindowText, cp.color(QPalette::Active, QPalette::HighlightedText));
    caption->setPalette(cp);
    caption->setGeometry(0, 0, kWidth, kCaptionHeight);

    const int top = kCaptionHeight + message.top;
    const int iconSize = 32;
    auto* icon = new QLabel(this);
    icon->setObjectName("Image");
    icon->setPixmap(KindIcon(style(), message.kind).pixmap(iconSize, iconSize));
    icon->setGeometry(12, top, iconSize, iconSize);

    auto* text = new QLabel(ToQString(message.text), this);
    text->setObjectName("MessageText");
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // The text starts at 12 + 32 + 12 = 56 and is 320 - 56 - 12 = 252 wide, leaving 12 pixels on
    // each side.
    const int textLeft = 12 + iconSize + 12;
    const int textWidth = kWidth - textLeft - 12;
    // At least the icon's height, so that a short text does not pull the buttons up over the icon.
    const int textHeight = std::max(iconSize, text->heightForWidth(textWidth));
    text->setGeometry(textLeft, top, textWidth, textHeight);

    // From here on this is the running lower edge. With message.top 10 and a one-line text it is
    // 32 + 32 + 12 = 76; a button row starts there and adds 37, which makes the window 113 high.
    int bottom = top + textHeight + 12;
    // Captions after the second are ignored.
    const size_t count = std::min<size_t>(message.buttons.size(), 2);
    for (size_t i = 0; i < count; ++i) {
        auto* button = new QPushButton(ToQString(message.buttons[i]), this);
        // A single button stands at 100. Two stand at 60 and 148, which with a width of 80 leaves
        // a gap of 8 between them.
        const int left = count == 1 ? 100 : (i == 0 ? 60 : 148);
        button->setGeometry(left, bottom, kButtonWidth, 25);
        const TModalResult result = ButtonResultOf(message.buttons[i], i);
        connect(button, &QPushButton::clicked, this, [this, result] {
            FResult = result;
            CloseMessage();
        });
    }
    if (count > 0) bottom += 25 + 12;
    setFixedSize(kWidth, bottom);
}

void TMessageForm::ShowMessage() {
    const QRect area = FOwner ? FOwner->frameGeometry()
                              : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    // The constructor has already fixed the size, so rect() is valid before the window is shown.
    move(area.center() - rect().center());
    show();
    raise();
    // Paints now instead of queuing a paint event, so the content can appear even if the caller
    // goes on working without returning to the event loop.
    repaint();
}

void TMessageForm::CloseMessage() {
    // Must be set before close(), which calls closeEvent directly and would otherwise be refused.
    FClosing = true;
    close();
}

void TMessageForm::closeEvent(QCloseEvent* event) {
    if (!FClosing) {
        event->ignore();
        return;
    }
    // Carries mrNone when the program closed the window without a button press. It is emitted
    // while the object still exists, so receivers can still read the form.
    emit Finished(FResult);
    QWidget::closeEvent(event);
}

}  // namespace kt2
