/*
 * Runs a modal message with a check box and carries a caller's flag in and out of it.
 * ShowMessageWithRepeatOption seeds the check box from the flag, waits in exec and then copies the
 * state back, ignoring exec's result, so a tick changed before closing with Esc is kept too.
 */
#include "ui/message_box_repeat_option_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/qt_index_canvas.h"

namespace kt2 {

TMessageBoxRepeatOptionForm::TMessageBoxRepeatOptionForm(const std::string& text, const std::string& caption,
                                                         bool dontShowAgain, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(ToQString(caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label = new QLabel(ToQString(text), this);
    label->setObjectName("MessageText");
    // Plain text format shows any markup characters in the message literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFixedSize(568, 165);

    FDontShowAgain = new QCheckBox(QStringLiteral("Больше не показывать это сообщение"), this);
    FDontShowAgain->setObjectName("DontShowAgain");
    FDontShowAgain->setChecked(dontShowAgain);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FDontShowAgain);
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(bottom);
    // The window always takes the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size must be final before the next line, which subtracts half of it from the
        // screen's centre: a form 600 wide starts about 300 pixels to the left of that centre.
        // Without a primary screen the placement is left to Qt.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

bool TMessageBoxRepeatOptionForm::DontShowAgain() const { return FDontShowAgain->isChecked(); }

void ShowMessageWithRepeatOption(const std::string& text, const std::string& caption, bool& flag,
                                 QWidget* parent) {
    TMessageBoxRepeatOptionForm form(text, caption, flag, parent);
    form.exec();
    flag = form.DontShowAgain();
}

}  // namespace kt2
