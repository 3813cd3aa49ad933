#pragma once
// A message with the check box "Больше не показывать это сообщение".

#include <QDialog>

#include <string>

class QCheckBox;

namespace kt2 {

class TMessageBoxRepeatOptionForm : public QDialog {
    Q_OBJECT

public:
    TMessageBoxRepeatOptionForm(const std::string& text, const std::string& caption, bool dontShowAgain,
                                QWidget* parent = nullptr);
    bool DontShowAgain() const;

private:
    QCheckBox* FDontShowAgain;
};

// Shows the box modally; afterwards `flag` holds the check box's state, however the box was closed.
void ShowMessageWithRepeatOption(const std::string& text, const std::string& caption, bool& flag,
                                 QWidget* parent = nullptr);

}  // namespace kt2
