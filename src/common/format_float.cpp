/*
 * Turns a double into text by a pattern of placeholders and literals. FormatFloat splits the
 * pattern into sections, picks one by the sign of the value, parses it into a TFloatPattern and
 * renders the magnitude from its decimal digits. Only rendering shows whether the value rounded to
 * zero, so the zero section and the minus sign are settled after it. The decimal and thousands
 * separators are read from the program-wide settings during rendering.
 */
#include <cmath>
#include <vector>

#include "common/float_digits.h"
#include "common/format.h"

namespace kt2 {

namespace {

// One parsed section. For "#,##0.0#" intPlaceholders is 4, intZeros 1, fracPlaceholders 2,
// fracZeros 1 and thousands is set.
struct TFloatPattern {
    std::string prefix, suffix;  // literals before the first and after the last placeholder
    int intPlaceholders = 0;     // '0' and '#' before the point
    int intZeros = 0;            // minimum integer digits (from the first '0' to the point)
    int fracPlaceholders = 0;
    int fracZeros = 0;           // minimum fraction digits (up to the last '0' after the point)
    bool thousands = false;
    bool scientific = false;
    bool expPlus = false;  // "E+" always writes the sign, "E-" only a minus
    char expChar = 'E';
    int expDigits = 0;
    bool any = false;  // the section has a placeholder
};

// Splits at semicolons outside quotes. The result has at least one section, and empty ones are
// kept because FormatFloat tells them apart by index: "0;;-" gives "0", "" and "-".
std::vector<std::string> SplitSections(std::string_view pattern) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            // Only the same kind of quote closes the literal, so an apostrophe may stand inside
            // double quotes.
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        // The quote characters are copied too, since ParseSection needs them to recognise
        // literals.
        sections.back() += c;
    }
    return sections;
}

// Reads one section from left to right, counting placeholders and gathering literals. After an
// exponent `done` is set, and later '0', '#', '.' and ',' are plain text.
TFloatPattern ParseSection(std::string_view s) {
    TFloatPattern p;
    bool point = false, seenZero = false, done = false;
    std::string literals;  // collected since the last placeholder
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            // An unclosed quote runs to the end of the section. Setting i to the closing quote, or
            // to the size, lets the loop's increment step past it.
            const size_t end = s.find(c, i + 1);
            literals += s.substr(i + 1, (end == std::string_view::npos ? s.size() : end) - i - 1);
            i = end == std::string_view::npos ? s.size() : end;
            continue;
        }
        if (!done && (c == '0' || c == '#')) {
            // Literals gathered before the first placeholder become the prefix. The buffer is
            // emptied at each placeholder, so what remains at the end is the suffix.
            if (!p.any) p.prefix = literals;
            literals.clear();
            p.any = true;
            if (point) {
                ++p.fracPlaceholders;
                if (c == '0') p.fracZeros = p.fracPlaceholders;
            } else {
                ++p.intPlaceholders;
                if (c == '0') seenZero = true;
                // Each placeholder from the first '0' on counts, a '#' included: "#0##" requires
                // three integer digits.
                if (seenZero) ++p.intZeros;
            }
        } else if (!done && c == '.' && !point) {
            point = true;
        } else if (!done && c == ',') {
            if (!point) p.thousands = true;
        } else if (!done && p.any && (c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            // An E counts as an exponent only after a placeholder and before a sign; otherwise it
            // is literal text.
            p.scientific = true;
            p.expChar = c;
            p.expPlus = s[i + 1] == '+';
            i += 2;
            while (i < s.size() && s[i] == '0') ++p.expDigits, ++i;
            // The loop's own increment follows, so step back to avoid skipping the character after
            // the exponent.
            --i;
            done = true;
        } else {
            literals += c;
        }
    }
    // Without a placeholder the whole text goes to the prefix, which FormatFloat prints alone.
    if (p.any) p.suffix = literals;
    else p.prefix = literals;
    if (p.expDigits > 4) p.expDigits = 4;
    return p;
}

// Inserts the separator wherever the count of digits still to come is a multiple of three:
// "1234567" gets it before indices 1 and 4, giving "1,234,567" with a comma.
std::string Group(const std::string& integer) {
    const std::string sep = ThousandSeparator();
    std::string out;
    const size_t n = integer.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += integer[i];
    }
    return out;
}

// The number of the section without the sign; `zero` tells whether it rounded to zero.
std::string Render(const TFloatPattern& p, double magnitude, bool& zero) {
    TFloatDigits f = FloatToDigits(magnitude);
    std::string integer, fraction, exponent;
    if (p.scientific) {
        // At least one integer digit is shown in scientific form, even for a pattern with no
        // placeholder before the point.
        const int intDigits = std::max(p.intPlaceholders, 1);
        RoundDigits(f, intDigits + p.fracPlaceholders);
        for (int k = 0; k < intDigits; ++k) integer += DigitAt(f, k);
        for (int k = 0; k < p.fracPlaceholders; ++k) fraction += DigitAt(f, intDigits + k);
        // f.exponent counts the digits before the point, and is read after rounding because a
        // carry can change it. 12345 with "0.00E+00" has exponent 5 and one integer digit, so e is
        // 4 and the text is "1.23E+04".
        const int e = f.IsZero() ? 0 : f.exponent - intDigits;
        std::string digits = std::to_string(e < 0 ? -e : e);
        // expDigits is a minimum: a longer exponent is not cut.
        if (static_cast<int>(digits.size()) < p.expDigits)
            digits.insert(0, static_cast<size_t>(p.expDigits) - digits.size(), '0');
        exponent = std::string(1, p.expChar) + (e < 0 ? "-" : (p.expPlus ? "+" : "")) + digits;
    } else {
        RoundToDecimals(f, p.fracPlaceholders);
        for (int k = 0; k < f.exponent; ++k) integer += DigitAt(f, k);
        // A value below 1 has no integer digits of its own: 0.5 gives "0.5" with "0.0" but ".5"
        // with "#.0". Padding comes before grouping, so added zeros are grouped as well.
        if (static_cast<int>(integer.size()) < p.intZeros)
            integer.insert(0, static_cast<size_t>(p.intZeros) - integer.size(), '0');
        for (int j = 0; j < p.fracPlaceholders; ++j) fraction += DigitAt(f, f.exponent + j);
        if (p.thousands) integer = Group(integer);
    }
    while (static_cast<int>(fraction.size()) > p.fracZeros && fraction.back() == '0') fraction.pop_back();
    zero = f.IsZero();
    std::string s = integer;
    // The separator is written only if fraction digits remain after trimming: 2 with "0.##" gives
    // "2".
    if (!fraction.empty()) s += DecimalSeparator() + fraction;
    return s + exponent;
}

}  // namespace

// Non-finite values return before any digits are taken, and ignore the pattern. An empty negative
// section falls back to the first one with a minus: -1.5 gives "(1.50)" with "0.00;(0.00)" and
// "-1.50" with "0.00;".
std::string FormatFloat(std::string_view pattern, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const std::vector<std::string> sections = SplitSections(pattern);
    if (sections.size() == 1 && sections[0].empty()) return Format("%g", {value});

    const bool negative = value < 0;
    size_t index = 0;
    if (negative && sections.size() > 1 && !sections[1].empty()) index = 1;
    TFloatPattern p = ParseSection(sections[index]);
    bool zero = false;
    std::string number = p.any ? Render(p, std::fabs(value), zero) : std::string();
    // Nothing was rounded in a section without placeholders, so only an exact zero counts.
    if (!p.any) zero = value == 0;
    // The rounded result decides, not the input: -0.001 with "0.00;(0.00);none" rounds to zero in
    // the second section and then prints the third.
    if (zero && sections.size() > 2 && !sections[2].empty()) {
        p = ParseSection(sections[2]);
        number = p.any ? Render(p, 0.0, zero) : std::string();
        return p.prefix + number + p.suffix;
    }
    // The minus sign goes first, unless the negative section is used or the value rounded to zero.
    const bool sign = negative && index == 0 && !zero;
    return (sign ? "-" : "") + p.prefix + number + p.suffix;
}

}  // namespace kt2
