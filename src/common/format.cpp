/*
 * Formats values by "%" specifiers and parses numbers from text, using the program's own
 * separators rather than the C locale. Format scans the template once, taking arguments in order
 * or by index, turns each value into text and pads it to the width. Floating-point values pass
 * through FloatToDigits and are rounded there as decimal digits before the layout helpers place
 * the point, the groups and the exponent. The separators and the currency text are shared by the
 * whole process: the decimal one is atomic, the two strings are guarded by one mutex.
 * InitDecimalSeparatorFromLocale sets both separators from the environment.
 */
#include "common/format.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "common/exceptions.h"
#include "common/float_digits.h"

namespace kt2 {

namespace {

// A lone character that guards no other data, so relaxed ordering is enough for its readers and
// writers.
std::atomic<char> gDecimalSeparator{'.'};

// This static and the two slots below are created on first use, so static initializers in other
// source files can use them.
std::mutex& SettingsMutex() {
    static std::mutex m;
    return m;
}

// The caller must hold SettingsMutex while it uses the returned reference.
std::string& ThousandSeparatorSlot() {
    static std::string s = ",";
    return s;
}

std::string& CurrencyStringSlot() {
    static std::string s;
    return s;
}

[[noreturn]] void InvalidFormat(std::string_view format) {
    throw Exception("Формат '" + std::string(format) + "' ошибочен или несовместим с аргументом");
}

[[noreturn]] void ArgumentMissing(std::string_view format) {
    throw Exception("Отсутствует аргумент для формата '" + std::string(format) + "'");
}

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte Cyrillic letter
// counts once.
size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The first `count` code points of s.
std::string_view CodePointPrefix(std::string_view s, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // The cut falls before the lead byte of the next character, so no character is split.
            // A count of 0 gives an empty view.
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

std::string GroupThousands(const std::string& integer, const std::string& separator) {
    std::string out;
    const size_t n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes where the number of remaining digits is a multiple of three: in 1234567
        // before the 2 and the 5.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += integer[i];
    }
    return out;
}

// Integer and fraction digits of an already rounded value with `decimals` places.
void FixedParts(const TFloatDigits& f, int decimals, std::string& integer, std::string& fraction) {
    integer.clear();
    // DigitAt supplies the zeros that are not stored: 1200 is held as "12" with exponent 4.
    for (int k = 0; k < f.exponent; ++k) integer += DigitAt(f, k);
    if (integer.empty()) integer = "0";
    fraction.clear();
    // A negative position also reads as '0': 0.05 has exponent -1, so its places come from
    // positions -1 and 0 and give "05".
    for (int j = 0; j < decimals; ++j) fraction += DigitAt(f, f.exponent + j);
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

std::string Exponent(int e, int minDigits, bool plus) {
    std::string s = e < 0 ? "-" : (plus ? "+" : "");
    std::string digits = std::to_string(e < 0 ? -e : e);
    // The padding counts digits only; the sign is added in front afterwards.
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return s + digits;
}

std::string FormatFixed(double v, int decimals, bool thousands) {
    if (!std::isfinite(v)) return NonFinite(v);
    TFloatDigits f = FloatToDigits(v);
    RoundToDecimals(f, decimals);
    std::string integer, fraction;
    FixedParts(f, decimals, integer, fraction);
    if (thousands) integer = GroupThousands(integer, ThousandSeparator());
    // Tested after rounding, so -0.001 with two places gives "0.00" without a minus.
    std::string s = (f.negative && !f.IsZero()) ? "-" : "";
    s += integer;
    if (decimals > 0) s += DecimalSeparator() + fraction;
    return s;
}

// "d.ddd...E+ddd" with `precision` digits in all.
std::string FormatExponent(double v, int precision) {
    if (!std::isfinite(v)) return NonFinite(v);
    TFloatDigits f = FloatToDigits(v);
    // FloatToDigits supplies at most 15 digits here, so a greater precision only adds zeros.
    RoundDigits(f, precision);
    std::string s = (f.negative && !f.IsZero()) ? "-" : "";
    s += DigitAt(f, 0);
    if (precision > 1) {
        s += DecimalSeparator();
        for (int k = 1; k < precision; ++k) s += DigitAt(f, k);
    }
    // The stored exponent belongs to 0.d1d2..., one more than in d1.d2...: 1234.5 with three
    // digits has exponent 4 and gives 1.23E+003. Zero has no digits and gets exponent 0.
    s += "E" + Exponent(f.IsZero() ? 0 : f.exponent - 1, 3, true);
    return s;
}

// The shortest text of `precision` significant digits: fixed while the integer part has at most
// `precision` digits and the value is at least 0.0001, otherwise scientific. The scientific form
// writes the exponent as the general format does: no plus sign, at least `expDigits` digits.
std::string FormatGeneral(double v, int precision, int expDigits) {
    if (!std::isfinite(v)) return NonFinite(v);
    TFloatDigits f = FloatToDigits(v);
    // Rounding comes before the choice of form, because it can raise the exponent: 999.9 with
    // three digits becomes 1000, which is written 1E003.
    RoundDigits(f, precision);
    if (f.IsZero()) return "0";
    std::string s = f.negative ? "-" : "";
    const int n = static_cast<int>(f.digits.size());
    // Exponent -3 is 0.0001, the last value written in fixed form; 0.00001 has -4 and becomes
    // 1E-005.
    if (f.exponent > precision || f.exponent < -3) {
        s += f.digits[0];
        if (n > 1) s += DecimalSeparator() + f.digits.substr(1);
        s += "E" + Exponent(f.exponent - 1, expDigits, false);
        return s;
    }
    if (f.exponent <= 0) {
        s += "0";
        s += DecimalSeparator();
        // The exponent is zero or negative here, and its size is the number of zeros after the
        // point: three for 0.0001.
        s.append(static_cast<size_t>(-f.exponent), '0');
        s += f.digits;
        return s;
    }
    for (int k = 0; k < f.exponent; ++k) s += DigitAt(f, k);
    // A separator appears only if digits remain after the integer part, so 1200 stays "1200".
    if (n > f.exponent) s += DecimalSeparator() + f.digits.substr(static_cast<size_t>(f.exponent));
    return s;
}

// Only adds zeros: a longer text is never cut. A sign must be added afterwards, or the zeros would
// stand before it.
std::string WithMinDigits(std::string digits, int precision) {
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return digits;
}

std::string ToHex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
    return buf;
}

// One parsed specifier. -1 means that the width or precision was not given, which differs from an
// explicit 0.
struct Spec {
    bool left = false;
    int width = -1;
    int precision = -1;
    char type = 0;
};

}  // namespace

char DecimalSeparator() { return gDecimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) { gDecimalSeparator.store(separator, std::memory_order_relaxed); }

std::string ThousandSeparator() {
    std::lock_guard lock(SettingsMutex());
    // The copy is made while the lock is held, so a later SetThousandSeparator cannot change it.
    return ThousandSeparatorSlot();
}

void SetThousandSeparator(std::string_view separator) {
    std::lock_guard lock(SettingsMutex());
    ThousandSeparatorSlot() = std::string(separator);
}

std::string CurrencyString() {
    std::lock_guard lock(SettingsMutex());
    return CurrencyStringSlot();
}

void SetCurrencyString(std::string_view currency) {
    std::lock_guard lock(SettingsMutex());
    CurrencyStringSlot() = std::string(currency);
}

void InitDecimalSeparatorFromLocale() {
    // The environment's LC_NUMERIC is consulted once and the C locale restored, so that no other
    // conversion of the program depends on it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    const std::string saved = previous ? previous : "C";
    char decimal = '.';
    std::string thousands;
    // setlocale acts on the whole process, so this function belongs in start-up, before other
    // threads use the locale.
    if (std::setlocale(LC_NUMERIC, "")) {
        const std::lconv* lc = std::localeconv();
        // Only a one-byte separator fits the char setting; otherwise the point stays.
        if (lc && lc->decimal_point && lc->decimal_point[0] && !lc->decimal_point[1]) decimal = lc->decimal_point[0];
        // Copied before the locale is restored, since the lconv data may change with it.
        if (lc && lc->thousands_sep) thousands = lc->thousands_sep;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Without a usable group separator the choice must differ from the decimal one: a no-break
    // space in UTF-8 beside a decimal comma, otherwise a comma.
    if (thousands.empty() || thousands.size() > 4) thousands = decimal == ',' ? "\xC2\xA0" : ",";
    SetDecimalSeparator(decimal);
    SetThousandSeparator(thousands);
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
    const FormatArg* argv = args.begin();
    const size_t argc = args.size();
    size_t argIndex = 0;
    std::string out;
    out.reserve(format.size() + 16);

    // Each call uses up one argument, whether it serves as a value or as a '*'.
    auto nextArg = [&]() -> const FormatArg& {
        if (argIndex >= argc) ArgumentMissing(format);
        return argv[argIndex++];
    };
    // Reads a '*' argument. The limit of one million, the same as for written numbers, also makes
    // the cast to int lossless.
    auto intArg = [&]() -> int {
        const FormatArg& a = nextArg();
        if (const auto* i = std::get_if<int64_t>(&a.value())) {
            if (*i < -1'000'000 || *i > 1'000'000) InvalidFormat(format);
            return static_cast<int>(*i);
        }
        if (const auto* u = std::get_if<uint64_t>(&a.value())) {
            if (*u > 1'000'000) InvalidFormat(format);
            return static_cast<int>(*u);
        }
        InvalidFormat(format);
    };

    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        const size_t pct = format.find('%', i);
        if (pct == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, pct - i));
        i = pct + 1;
        if (i >= n) InvalidFormat(format);
        // "%%" writes one percent sign and takes no argument.
        if (format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        // A number or '*' (taken from the arguments); -1 when absent.
        auto readNumber = [&]() -> int {
            if (i < n && format[i] == '*') {
                ++i;
                return intArg();
            }
            if (i >= n || format[i] < '0' || format[i] > '9') return -1;
            int v = 0;
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                v = v * 10 + (format[i] - '0');
                // Checked after every digit, so v is at most 1,000,000 before the next
                // multiplication and int cannot overflow.
                if (v > 1'000'000) InvalidFormat(format);
                ++i;
            }
            return v;
        };
        // This number may be an index or a width; only a ':' after it tells which.
        int number = readNumber();
        if (i < n && format[i] == ':') {
            // "%1:s": the argument index; later unindexed specifiers continue after it.
            if (number < 0) number = 0;
            // Not checked here: nextArg reports an index past the end as a missing argument.
            argIndex = static_cast<size_t>(number);
            ++i;
            // The number was the index, so the width must be read afresh after a possible '-'.
            number = -1;
        }
        if (number < 0 && i < n && format[i] == '-') {
            spec.left = true;
            ++i;
        }
        // In "%8d" the width has already been read as number; after an index or a '-' it is read
        // here.
        spec.width = number >= 0 ? number : readNumber();
        if (i < n && format[i] == '.') {
            ++i;
            spec.precision = readNumber();
            // A point without digits, or a negative '*', means 0. Only a specifier without a point
            // keeps -1 and gets the default.
            if (spec.precision < 0) spec.precision = 0;
        }
        if (i >= n) InvalidFormat(format);
        spec.type = static_cast<char>(format[i] >= 'A' && format[i] <= 'Z' ? format[i] - 'A' + 'a' : format[i]);
        ++i;

        // Taken after any '*' arguments, so for "%*d" the width comes first in the list and the
        // value second.
        const FormatArg& arg = nextArg();
        const auto& value = arg.value();
        std::string text;
        switch (spec.type) {
            case 'd':
            case 'u':
            case 'x': {
                bool negative = false;
                uint64_t magnitude;
                if (const auto* s = std::get_if<int64_t>(&value)) {
                    if (spec.type == 'd') {
                        negative = *s < 0;
                        // Negating in unsigned arithmetic also covers INT64_MIN, whose magnitude
                        // does not fit in int64_t.
                        magnitude = negative ? 0 - static_cast<uint64_t>(*s) : static_cast<uint64_t>(*s);
                    } else {
                        magnitude = static_cast<uint64_t>(*s);  // two's complement of 64 bits
                    }
                } else if (const auto* u = std::get_if<uint64_t>(&value)) {
                    magnitude = *u;
                } else {
                    InvalidFormat(format);
                }
                text = spec.type == 'x' ? ToHex(magnitude) : std::to_string(magnitude);
                text = WithMinDigits(std::move(text), spec.precision);
                // The sign goes in after the zeros and is not counted in the precision: -5 with
                // "%.3d" gives "-005".
                if (negative) text.insert(0, 1, '-');
                break;
            }
            case 'e':
            case 'f':
            case 'g':
            case 'n':
            case 'm': {
                const auto* d = std::get_if<double>(&value);
                // An integer argument is refused here, not converted.
                if (!d) InvalidFormat(format);
                const int decimals = spec.precision < 0 ? 2 : std::min(spec.precision, 18);
                // For 'e' and 'g' the precision counts significant digits, so it is at least 1;
                // for the other types it counts places after the point and may be 0.
                const int digits = spec.precision < 0 ? 15 : std::clamp(spec.precision, 1, 18);
                if (spec.type == 'e') {
                    text = FormatExponent(*d, digits);
                } else if (spec.type == 'g') {
                    text = FormatGeneral(*d, digits, 3);
                } else if (spec.type == 'f') {
                    text = FormatFixed(*d, decimals, false);
                } else {
                    text = FormatFixed(*d, decimals, true);
                    if (spec.type == 'm' && !CurrencyString().empty()) text += " " + CurrencyString();
                }
                break;
            }
            case 's': {
                const auto* s = std::get_if<std::string_view>(&value);
                if (!s) InvalidFormat(format);
                // The precision is the greatest number of characters, not bytes.
                text = spec.precision >= 0 ? std::string(CodePointPrefix(*s, static_cast<size_t>(spec.precision)))
                                           : std::string(*s);
                break;
            }
            case 'p': {
                const uint64_t* u = std::get_if<uint64_t>(&value);
                if (!u) InvalidFormat(format);
                // Padded to the full pointer size: 16 hex digits where pointers have 8 bytes.
                text = WithMinDigits(ToHex(*u), 2 * static_cast<int>(sizeof(void*)));
                break;
            }
            default:
                InvalidFormat(format);
        }
        // Width is measured in characters; a byte count would leave Cyrillic text short of
        // padding.
        const size_t len = CodePointCount(text);
        if (spec.width > 0 && len < static_cast<size_t>(spec.width)) {
            // A longer text is never cut to the width, and a zero or negative width adds nothing.
            const std::string pad(static_cast<size_t>(spec.width) - len, ' ');
            text = spec.left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

bool TryStrToFloat(std::string_view text, double& value) {
    // Spaces around the number are allowed; the only decimal separator is the program's.
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    const std::string_view t = text.substr(b, e - b);
    const char sep = DecimalSeparator();
    std::string norm;
    norm.reserve(t.size());
    size_t i = 0;
    bool negative = false;
    // The sign is kept aside because from_chars does not accept a leading plus.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    size_t mantissaDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') norm += t[i++], ++mantissaDigits;
    if (i < t.size() && t[i] == sep) {
        // from_chars expects a point, whatever the program's separator is.
        norm += '.';
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') norm += t[i++], ++mantissaDigits;
    }
    // Refuses an empty text, a lone sign and a lone separator, while "5." and ".5" pass when the
    // separator is a point.
    if (mantissaDigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        norm += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) norm += t[i++];
        size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') norm += t[i++], ++expDigits;
        // "1e" is refused, not read as 1.
        if (expDigits == 0) return false;
    }
    // Anything left over fails the whole text, including group separators: "1,234.5" stops at the
    // comma when the separator is a point.
    if (i != t.size()) return false;
    double v = 0;
    const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v);
    // A number too large for a double, such as 1e999, fails too. The caller's value is written
    // only on success.
    if (res.ec != std::errc() || res.ptr != norm.data() + norm.size() || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

bool TryStrToInt(std::string_view text, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // The sign comes before the hex prefix: "-$10" is -16.
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Reached by a lone sign or a prefix without digits, such as "0x".
    if (i >= text.size()) return false;
    uint64_t magnitude = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto res = std::from_chars(first, last, magnitude, base);
    // The target is unsigned, so from_chars refuses a second minus sign. Trailing spaces fail as
    // well, unlike leading ones.
    if (res.ec != std::errc() || res.ptr != last) return false;
    if (negative) {
        if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return false;
        // The magnitude 2^63 is valid only as INT64_MIN and is handled apart, because it cannot be
        // negated as an int64_t.
        value = magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    } else {
        // Hex text is a magnitude, not a bit pattern: "$FFFFFFFFFFFFFFFF" is refused and does not
        // become -1.
        if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
        value = static_cast<int64_t>(magnitude);
    }
    return true;
}

}  // namespace kt2
