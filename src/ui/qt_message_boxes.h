#pragma once
// The message boxes of the program on Qt widgets.

#include <QPointer>

#include "common/message_boxes.h"
#include "ui/message_form.h"

class QWidget;

namespace kt2 {

class TQtMessageBoxes : public IMessageBoxes {
public:
    ~TQtMessageBoxes() override;

    // Boxes are centred on this window (the main window) when it is set.
    void SetMainWindow(QWidget* window) { FMainWindow = window; }

    TModalResult ExecuteMessageBox(const TMessageBoxRequest& request) override;
    void ShowMessageWithRepeatOption(const std::string& text, const std::string& caption, bool& flag) override;
    void ShowWaitMessage(const TForMyMessage& message) override;
    void CloseWaitMessage() override;

    // The wait window now shown, or nullptr.
    TMessageForm* WaitMessage() const { return FWaitMessage; }

private:
    QWidget* Owner() const;

    QPointer<QWidget> FMainWindow;
    QPointer<TMessageForm> FWaitMessage;
};

// An error box, then the focus goes to `control` when it can take it.
void ShowErrorAndFocus(QWidget* control, std::string_view text, TMessageTextMode textMode = tmIndexed);
// A box with the application title, then the focus goes to `control` when it can take it.
TModalResult ShowMessageAndFocus(QWidget* control, std::string_view text, TMsgDlgType kind,
                                 TMsgDlgButtons buttons, TMessageTextMode textMode = tmIndexed);

}  // namespace kt2
