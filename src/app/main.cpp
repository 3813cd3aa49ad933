// Start-up: application object, message boxes, decimal separator, command line, first window.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <exception>

#include "app/start_window.h"
#include "common/format.h"
#include "common/message_boxes.h"
#include "ui/configurator_application.h"
#include "ui/qt_index_canvas.h"
#include "ui/qt_message_boxes.h"

namespace {

struct TCommandLine {
    QString demo;        // --demo HOST:PORT (not used yet)
    QString screenshot;  // --screenshot FILE: save the window as PNG and quit
    QString dataSet;     // a data-set file to open (not used yet)
    QString error;
};

TCommandLine ParseCommandLine(const QStringList& args) {
    TCommandLine line;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--demo" || arg == "--screenshot") {
            if (i + 1 >= args.size()) {
                line.error = "Не задано значение параметра " + arg;
                break;
            }
            (arg == "--demo" ? line.demo : line.screenshot) = args[++i];
        } else if (arg.startsWith("--")) {
            line.error = "Неизвестный параметр " + arg;
            break;
        } else if (line.dataSet.isEmpty()) {
            line.dataSet = arg;
        }
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    kt2::TConfiguratorApplication app(argc, argv);
    // Qt takes the whole locale of the environment; numbers are converted in the C locale, and only the
    // decimal separator of the program follows the system's.
    std::setlocale(LC_NUMERIC, "C");
    kt2::InitDecimalSeparatorFromLocale();
    const QString title = kt2::ToQString(kt2::ApplicationTitle());
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);

    kt2::TQtMessageBoxes boxes;
    kt2::SetMessageBoxes(&boxes);
    int result = 1;
    try {
        const TCommandLine line = ParseCommandLine(QApplication::arguments());
        if (!line.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", line.error.toUtf8().constData());
            kt2::SetMessageBoxes(nullptr);
            return 2;
        }
        kt2::TStartWindow window;
        window.resize(520, 360);
        boxes.SetMainWindow(&window);
        window.show();
        if (!line.screenshot.isEmpty()) {
            QTimer::singleShot(300, &window, [&window, &line] {
                if (!window.grab().save(line.screenshot, "PNG")) {
                    std::fprintf(stderr, "Не удалось сохранить %s\n", line.screenshot.toUtf8().constData());
                    QApplication::exit(1);
                    return;
                }
                QApplication::quit();
            });
        }
        result = app.exec();
    } catch (...) {
        kt2::ShowException(std::current_exception());
    }
    kt2::SetMessageBoxes(nullptr);
    return result;
}
