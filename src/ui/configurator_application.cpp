/*
 * Catches what an event handler throws, has ShowException report its text, and returns false for
 * that event so that the program keeps running.
 */
#include "ui/configurator_application.h"

#include <cstdio>
#include <string>

#include "common/message_boxes.h"

namespace kt2 {

TConfiguratorApplication::TConfiguratorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TConfiguratorApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void ShowException(std::exception_ptr exception) {
    std::string text = "Неизвестная ошибка";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    // An open box can process events, and an exception thrown there comes back here through
    // notify. The counter sends it to stderr instead of opening a second box.
    static int showing = 0;
    if (showing > 0 || !HasMessageBoxes()) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    ++showing;
    try {
        MessageBoxes().ShowError(text, tmPlain);
    } catch (...) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    --showing;
}

}  // namespace kt2
