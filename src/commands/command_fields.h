#pragma once
// Field access in command data blocks: little-endian integers, IEEE singles, bounded texts and
// scaled values. Offsets are checked against the block size by the callers' fixed layouts; the
// helpers themselves take a pointer to the field.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kt2 {

template <class T>
void PutLE(uint8_t* field, T value) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        field[i] = static_cast<uint8_t>(u & 0xFF);
        if constexpr (sizeof(T) > 1) u = static_cast<U>(u >> 8);
    }
}

template <class T>
T GetLE(const uint8_t* field) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = sizeof(T); i-- > 0;) {
        if constexpr (sizeof(T) > 1) u = static_cast<U>(u << 8);
        u = static_cast<U>(u | field[i]);
    }
    return static_cast<T>(u);
}

inline void PutFloatLE(uint8_t* field, float value) { PutLE(field, std::bit_cast<uint32_t>(value)); }
inline float GetFloatLE(const uint8_t* field) { return std::bit_cast<float>(GetLE<uint32_t>(field)); }

// A received text field: at most min(srcSize, dstSize) bytes up to the first zero byte are copied,
// the rest of the destination is zero. Returns the number of characters copied.
inline size_t CopyBoundedChars(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize) {
    const size_t limit = srcSize < dstSize ? srcSize : dstSize;
    const void* zero = std::memchr(src, 0, limit);
    const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - src) : limit;
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, dstSize - n);
    return n;
}

// value * factor rounded half to even into the integer type I. A result outside I (or NaN)
// raises kt2::Exception naming where and the value; nothing is converted unchecked.
[[noreturn]] void RaiseScaledOutOfRange(std::string_view where, double value);

template <class I>
I ScaleToInt(double value, double factor, std::string_view where);

}  // namespace kt2

#include "common/numeric.h"

namespace kt2 {

template <class I>
I ScaleToInt(double value, double factor, std::string_view where) {
    const auto result = RoundToInt<I>(value * factor);
    if (!result) RaiseScaledOutOfRange(where, value);
    return *result;
}

}  // namespace kt2
