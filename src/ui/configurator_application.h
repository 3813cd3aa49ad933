#pragma once
// The application object: no exception crosses the event loop; each one is shown as an error box.

#include <QApplication>

#include <exception>

namespace kt2 {

class TConfiguratorApplication : public QApplication {
    Q_OBJECT

public:
    TConfiguratorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the message of an exception in an error box (as plain text: it may carry user data), or on
// stderr when no message boxes are installed or a box is already being shown for another one.
void ShowException(std::exception_ptr exception);

}  // namespace kt2
