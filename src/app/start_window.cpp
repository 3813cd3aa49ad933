/*
 * Builds a two-column sample grid in which the left cell shows a text drawn by TIxLabel and the
 * right cell the markup it came from. A disabled label and a numeric edit follow the samples. The
 * widgets get this window as parent, so Qt deletes them with it.
 */
#include "app/start_window.h"

#include <QGridLayout>
#include <QLabel>

#include "common/message_boxes.h"
#include "ui/ix_edit.h"
#include "ui/ix_label.h"
#include "ui/qt_index_canvas.h"

namespace kt2 {

TStartWindow::TStartWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(ToQString(ApplicationTitle()));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(24);
    int row = 0;
    // The counter row is captured by reference, so successive calls fill successive rows. The raw
    // text is set to plain format to keep Qt from interpreting it as rich text.
    auto addRow = [&](QWidget* shown, const char* markup) {
        auto* raw = new QLabel(QString::fromUtf8(markup), this);
        raw->setTextFormat(Qt::PlainText);
        raw->setEnabled(false);
        grid->addWidget(shown, row, 0);
        grid->addWidget(raw, row, 1);
        ++row;
    };
    for (const char* text : {"U~н~о~м ~ф", "K~U~(~n~)", "@dU", "3I~0", "P~а+ A", "@j~U~I~а(1)", "x^2 + @DF"})
        addRow(new TIxLabel(text, this), text);

    auto* disabled = new TIxLabel("@dU~+ ~а, %", this);
    disabled->setEnabled(false);
    addRow(disabled, "@dU~+ ~а, % (недоступна)");

    auto* edit = new TIxEdit(this);
    edit->SetMinValue(0);
    edit->SetMaxValue(100);
    edit->SetSymbolsAfterDecimal(2);
    edit->SetValue(57.7f);
    grid->addWidget(new TIxLabel("U~н~о~м, В", this), row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
    // Here row is one past the last used row (9 after seven samples, the disabled label and the
    // edit). Giving this empty row the stretch sends spare height below the content.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

}  // namespace kt2
