/*
 * Builds a message box from a request and reports how it ended as a TModalResult. The constructor
 * lays out icon, text and buttons and settles the default button and the Esc result; a click
 * passes its button's result to done, and Execute returns what exec yields. Esc is caught in
 * keyPressEvent before QDialog handles it, while closing by the title bar goes through reject.
 */
#include "ui/message_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/ix_label.h"
#include "ui/qt_index_canvas.h"

namespace kt2 {

namespace {

QIcon KindIcon(const QStyle* style, TMsgDlgType kind) {
    switch (kind) {
        case mtWarning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
        case mtError: return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case mtInformation: return style->standardIcon(QStyle::SP_MessageBoxInformation);
        case mtConfirmation: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
        case mtCustom: break;
    }
    return {};
}

int MaxTextWidth(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Half the available screen width, but at least 200: a screen 1920 wide allows 960. Without a
    // screen the limit is 480.
    return screen ? std::max(200, screen->availableGeometry().width() / 2) : 480;
}

}  // namespace

TMessageDialog::TMessageDialog(const TMessageBoxRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQString(request.caption ? *request.caption : ApplicationTitle()));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* top = new QHBoxLayout;
    const QIcon icon = KindIcon(style(), request.kind);
    if (!icon.isNull()) {
        auto* image = new QLabel(this);
        image->setObjectName("Image");
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        image->setPixmap(icon.pixmap(size, size));
        top->addWidget(image, 0, Qt::AlignTop);
    }
    const int maxWidth = MaxTextWidth(parent);
    if (request.textMode == tmPlain) {
        auto* text = new QLabel(ToQString(request.text), this);
        text->setObjectName("MainMessage");
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setMaximumWidth(maxWidth);
        top->addWidget(text, 1);
    } else {
        auto* text = new TIxLabel(request.text, this);
        text->setObjectName("MainMessage");
        text->SetWordWrap(true);
        // TextExtent leaves the top shift out, so with the label's default shift the text would be
        // moved down inside the height fixed on the next line and lose its bottom pixels.
        text->SetTopShift(0);
        text->setFixedSize(text->TextExtent(maxWidth));
        top->addWidget(text, 1, Qt::AlignVCenter);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The default button is OK, or else Yes, or else Retry.
    std::optional<TMsgDlgBtn> defaultButton;
    for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry})
        if (!defaultButton && HasButton(request.buttons, b)) defaultButton = b;
    // With Yes and No, Esc gives mrNo. With none of these three buttons, such as Yes alone, the
    // result stays empty and Esc does nothing.
    if (HasButton(request.buttons, mbCancel))
        FEscapeResult = mrCancel;
    else if (HasButton(request.buttons, mbNo))
        FEscapeResult = mrNo;
    else if (HasButton(request.buttons, mbOK))
        FEscapeResult = mrOk;
    // Walking the enumeration from mbYes to mbHelp also sets the order of the buttons from left to
    // right; the order in which the request was put together plays no part.
    for (int i = mbYes; i <= mbHelp; ++i) {
        const auto b = static_cast<TMsgDlgBtn>(i);
        if (!HasButton(request.buttons, b)) continue;
        auto* button = new QPushButton(ToQString(ButtonCaption(b)), this);
        button->setMinimumWidth(75);
        const TModalResult result = ButtonResult(b);
        // A button whose result is mrNone gets no handler, so pressing it leaves the dialog open.
        if (result != mrNone) connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        if (defaultButton == b) {
            button->setDefault(true);
            button->setFocus();
        } else {
            // Push buttons in a dialog are auto-default unless told otherwise, and would take over
            // the default role when they get the focus.
            button->setAutoDefault(false);
        }
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TModalResult TMessageDialog::Execute() {
    const int result = exec();
    // Rejected is 0, which is no button's answer, so it is reported as mrCancel.
    return result == QDialog::Rejected ? mrCancel : static_cast<TModalResult>(result);
}

// Replaces the Rejected code of QDialog, so closing the window gives mrCancel even when the box
// has no Cancel button.
void TMessageDialog::reject() { done(mrCancel); }

void TMessageDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FEscapeResult) done(*FEscapeResult);
        // Accepted even when there is no Esc result; passing the key on to QDialog would close the
        // box through reject.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kt2
