/*
 * Splits a double into sign, decimal digits and exponent, and rounds those digits as text.
 * Rounding works on decimal characters, so binary representation error does not decide a tie.
 */
#include "common/float_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kt2 {

TFloatDigits FloatToDigits(double value, int significant) {
    TFloatDigits f;
    f.negative = std::signbit(value);
    if (value == 0.0 || !std::isfinite(value)) return f;
    if (significant < 1) significant = 1;
    if (significant > 17) significant = 17;
    char buf[64];
    // "d.ddddde+XX": printf rounds the exact binary value correctly.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    const char* p = buf;
    // Skipping all non-digits also skips the decimal point, whatever character the locale uses.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') f.digits += *p;
    const int e = *p == 'e' ? std::atoi(p + 1) : 0;
    // printf puts the point after the first digit, this form before it: 1234.5 prints as
    // 1.2345e+03 and gets exponent 4.
    f.exponent = e + 1;
    while (!f.digits.empty() && f.digits.back() == '0') f.digits.pop_back();
    if (f.digits.empty()) f.exponent = 0;
    return f;
}

void RoundDigits(TFloatDigits& f, int keep) {
    if (f.IsZero() || keep >= static_cast<int>(f.digits.size())) return;
    if (keep < 0) {
        f.digits.clear();
        f.exponent = 0;
        return;
    }
    const bool up = f.digits[static_cast<size_t>(keep)] >= '5';
    f.digits.resize(static_cast<size_t>(keep));
    // Trailing nines become zeros, which are not stored: 1.999 kept to three digits goes 199, 1,
    // then 2.
    if (up) {
        while (!f.digits.empty() && f.digits.back() == '9') f.digits.pop_back();
        if (f.digits.empty()) {
            f.digits.push_back('1');  // every digit was a 9
            f.exponent += 1;
        } else {
            ++f.digits.back();
        }
    }
    while (!f.digits.empty() && f.digits.back() == '0') f.digits.pop_back();
    if (f.digits.empty()) f.exponent = 0;
}

}  // namespace kt2
