#pragma once
// A numeric edit with limits: the value is clamped to [MinValue, MaxValue] (no limits when the two
// are equal) and shown with a fixed number of decimals and, optionally, a "+" for positive values.

#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <string>

namespace kt2 {

class TIxEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TIxEdit(QWidget* parent = nullptr);

    float MinValue() const { return FMinValue; }
    void SetMinValue(float value) { FMinValue = value; }
    float MaxValue() const { return FMaxValue; }
    void SetMaxValue(float value) { FMaxValue = value; }
    uint8_t SymbolsAfterDecimal() const { return FSymbolsAfterDecimal; }
    // Re-sets the value from the current text.
    void SetSymbolsAfterDecimal(uint8_t count);
    bool PositiveValueSign() const { return FPositiveValueSign; }
    void SetPositiveValueSign(bool on) { FPositiveValueSign = on; }
    // On: reading Value writes the clamped value back to the text.
    bool ValueHotCheck() const { return FValueHotCheck; }
    void SetValueHotCheck(bool on) { FValueHotCheck = on; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool on) { FAutoSelect = on; }

    // Reads the text and clamps it. A text that is not a number counts as MinValue, and the text is
    // replaced by the value at once so that the user sees what is used.
    float Value();
    // Clamps, formats and shows the value.
    void SetValue(float value);

signals:
    void LessThenMin();
    void BiggerThanMax();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    float Clamp(float value);
    void Show(float value);
    std::optional<float> TextAsNumber() const;

    float FMinValue = 0;
    float FMaxValue = 0;
    uint8_t FSymbolsAfterDecimal = 0;
    bool FPositiveValueSign = true;
    bool FValueHotCheck = true;
    bool FAutoSelect = true;
};

}  // namespace kt2
