#pragma once
// Decimal digits of a double, the base of Format and FormatFloat.

#include <string>

namespace kt2 {

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^exponent; digits hold no trailing zeros,
// zero has no digits. A double is taken with 15 significant digits (correctly rounded),
// so 1.005 is 1.005 and not 1.00499999999999989...
struct TFloatDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

constexpr int kDoubleSignificantDigits = 15;

// value must be finite.
TFloatDigits FloatToDigits(double value, int significant = kDoubleSignificantDigits);

// Keeps the first `keep` digits, rounding half away from zero on the decimal digits (keep may be
// zero or negative: the value then rounds to zero or to one unit of the first dropped place).
void RoundDigits(TFloatDigits& f, int keep);

// Rounds to `decimals` places after the point.
inline void RoundToDecimals(TFloatDigits& f, int decimals) { RoundDigits(f, f.exponent + decimals); }

// The digit at position k of 0.d1d2... (k = 0 is d1), '0' outside the stored digits.
inline char DigitAt(const TFloatDigits& f, int k) {
    return k >= 0 && k < static_cast<int>(f.digits.size()) ? f.digits[static_cast<size_t>(k)] : '0';
}

}  // namespace kt2
