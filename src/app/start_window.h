#pragma once
// The window shown until the main window exists: indexed symbols as the program draws them.

#include <QWidget>

namespace kt2 {

class TStartWindow : public QWidget {
    Q_OBJECT

public:
    explicit TStartWindow(QWidget* parent = nullptr);
};

}  // namespace kt2
