#pragma once
// The wait window: borderless, on top, sky-blue, with its own caption bar that drags it. The user
// cannot close it; it closes when one of its buttons is pressed or when the program closes it.

#include <QWidget>

#include "common/message_boxes.h"

class QCloseEvent;
class QLabel;

namespace kt2 {

class TMessageForm : public QWidget {
    Q_OBJECT

public:
    // Centred on `owner` (the main window), or on the screen without one.
    explicit TMessageForm(const TForMyMessage& message, QWidget* owner = nullptr);

    // Shows the window without waiting and paints it at once.
    void ShowMessage();
    // Closes the window (and frees it).
    void CloseMessage();
    // The pressed button's result; mrNone while none was pressed.
    TModalResult Result() const { return FResult; }

signals:
    void Finished(int result);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* FOwner;
    TModalResult FResult = mrNone;
    bool FClosing = false;
};

}  // namespace kt2
