#pragma once
// Rounding and checked conversions.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace kt2 {

// Rounds to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
double RoundHalfEven(double value);

// Converts a float to the integer type I when the (already rounded) value fits; nullopt otherwise
// (NaN, infinities and out-of-range values never reach an integer conversion).
template <class I>
std::optional<I> CheckedFloatToInt(double value) {
    static_assert(std::is_integral_v<I>);
    if (!std::isfinite(value)) return std::nullopt;
    // Bounds as doubles: the lower one is exact, the upper one is 2^bits, exclusive.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
    if (value < lo || value >= hi) return std::nullopt;
    return static_cast<I>(value);
}

// Rounds half to even, then converts with the range check.
template <class I>
std::optional<I> RoundToInt(double value) {
    return CheckedFloatToInt<I>(RoundHalfEven(value));
}

}  // namespace kt2
