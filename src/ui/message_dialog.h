#pragma once
// The standard message dialog: icon, text, Russian buttons.

#include <QDialog>

#include <optional>

#include "common/message_boxes.h"

class QKeyEvent;

namespace kt2 {

class TMessageDialog : public QDialog {
    Q_OBJECT

public:
    // The text is drawn by an indexed label named "MainMessage", or shown as plain text.
    explicit TMessageDialog(const TMessageBoxRequest& request, QWidget* parent = nullptr);

    // Shows the dialog modally; the result is the pressed button's, mrCancel when closed without one.
    TModalResult Execute();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Esc presses the Cancel button, or else No, or else OK.
    std::optional<TModalResult> FEscapeResult;
};

}  // namespace kt2
