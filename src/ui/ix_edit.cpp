/*
 * A line edit for numbers that keeps its value only as text. TextAsNumber parses the text, Clamp
 * applies the limits and Show formats the result, so digits beyond the set decimals are lost once
 * shown.
 */
#include "ui/ix_edit.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>
#include <limits>

#include "common/format.h"
#include "ui/qt_index_canvas.h"

namespace kt2 {

TIxEdit::TIxEdit(QWidget* parent) : QLineEdit(parent) { SetValue(0); }

void TIxEdit::SetSymbolsAfterDecimal(uint8_t count) {
    FSymbolsAfterDecimal = count;
    SetValue(TextAsNumber().value_or(FMinValue));
}

float TIxEdit::Clamp(float value) {
    // Equal limits mean that no limits apply.
    if (FMinValue == FMaxValue) return value;
    if (!(value >= FMinValue)) {  // below, or not comparable
        emit LessThenMin();
        return FMinValue;
    }
    if (value > FMaxValue) {
        emit BiggerThanMax();
        return FMaxValue;
    }
    return value;
}

void TIxEdit::Show(float value) {
    const std::string pattern =
        FSymbolsAfterDecimal == 0 ? std::string("0") : "0." + std::string(FSymbolsAfterDecimal, '0');
    std::string text = FormatFloat(pattern, value);
    double shown = 0;
    // The sign follows the rounded text, not the value: with two decimals 0.001 shows as "0.00"
    // and gets no plus.
    if (FPositiveValueSign && TryStrToFloat(text, shown) && shown > 0) text.insert(0, "+");
    setText(ToQString(text));
}

std::optional<float> TIxEdit::TextAsNumber() const {
    double value = 0;
    if (!TryStrToFloat(FromQString(text()), value)) return std::nullopt;
    // Beyond the range of a float the value is held at the largest one.
    constexpr double largest = std::numeric_limits<float>::max();
    // Converting a double outside the float range is undefined, so 1e39 becomes about 3.4e38.
    if (std::abs(value) > largest) return static_cast<float>(std::copysign(largest, value));
    return static_cast<float>(value);
}

// With the hot check the text is corrected and the clamped value returned. Without it a readable
// number is returned as typed: with limits 0 and 10, "15" gives 15, though BiggerThanMax is still
// emitted.
float TIxEdit::Value() {
    const std::optional<float> number = TextAsNumber();
    const float clamped = Clamp(number.value_or(FMinValue));
    if (FValueHotCheck || !number) Show(clamped);
    if (FValueHotCheck) return clamped;
    return number.value_or(FMinValue);
}

void TIxEdit::SetValue(float value) { Show(Clamp(value)); }

void TIxEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!text.isEmpty() && !shortcut) {
        const QChar c = text.at(0);
        // Control characters pass so that keys such as Backspace and Enter keep working. Only
        // typed keys are filtered here; pasted text may still be unreadable.
        const bool accepted = text.size() == 1 && (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') ||
                                                   c == QChar::fromLatin1(DecimalSeparator()) ||
                                                   c.unicode() < 32 || c.unicode() == 127);
        if (!accepted) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TIxEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (FAutoSelect) selectAll();
}

void TIxEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving the field puts the text in range and in format; unreadable text becomes the minimum.
    SetValue(TextAsNumber().value_or(FMinValue));
}

}  // namespace kt2
