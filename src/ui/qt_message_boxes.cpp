/*
 * Answers message requests with Qt windows: modal dialogs that live only for the call, and one
 * wait window that stays open while the program runs on. Showing a wait message closes the
 * previous one first, and the destructor closes the last.
 */
#include "ui/qt_message_boxes.h"

#include <QApplication>
#include <QWidget>

#include "ui/message_box_repeat_option_form.h"
#include "ui/message_dialog.h"

namespace kt2 {

TQtMessageBoxes::~TQtMessageBoxes() { CloseWaitMessage(); }

QWidget* TQtMessageBoxes::Owner() const {
    if (FMainWindow) return FMainWindow;
    return QApplication::activeWindow();
}

TModalResult TQtMessageBoxes::ExecuteMessageBox(const TMessageBoxRequest& request) {
    TMessageDialog dialog(request, Owner());
    return dialog.Execute();
}

void TQtMessageBoxes::ShowMessageWithRepeatOption(const std::string& text, const std::string& caption,
                                                  bool& flag) {
    // The qualifier is needed because this method hides the free function of the same name.
    kt2::ShowMessageWithRepeatOption(text, caption, flag, Owner());
}

void TQtMessageBoxes::ShowWaitMessage(const TForMyMessage& message) {
    CloseWaitMessage();
    // Takes the main window and not Owner(), so without a main window it is centred on the screen,
    // whatever window is active.
    FWaitMessage = new TMessageForm(message, FMainWindow);
    FWaitMessage->ShowMessage();
}

void TQtMessageBoxes::CloseWaitMessage() {
    if (FWaitMessage) FWaitMessage->CloseMessage();
    // The form frees itself once closed, so the pointer is dropped here; a second call then does
    // nothing.
    FWaitMessage = nullptr;
}

namespace {

void FocusIfPossible(QWidget* control) {
    // A null control is accepted and skipped.
    if (control && control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void ShowErrorAndFocus(QWidget* control, std::string_view text, TMessageTextMode textMode) {
    MessageBoxes().ShowError(text, textMode);
    FocusIfPossible(control);
}

TModalResult ShowMessageAndFocus(QWidget* control, std::string_view text, TMsgDlgType kind,
                                 TMsgDlgButtons buttons, TMessageTextMode textMode) {
    const TModalResult result = MessageBoxes().ShowMessageBox(text, kind, buttons, std::nullopt, textMode);
    // Focus moves only after the box has returned, and the answer is kept for the caller whether
    // or not the control can take it.
    FocusIfPossible(control);
    return result;
}

}  // namespace kt2
