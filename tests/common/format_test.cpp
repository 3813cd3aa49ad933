/*
 * Checks Format, FormatFloat, TryStrToFloat and TryStrToInt against tables of input and expected
 * result. The decimal separator, thousand separator and currency text are settings that outlast a
 * call, so tests that change them rely on the fixture to put them back. Rows for Format pass
 * through FormatVector, which turns a vector of arguments into the list that Format takes. Failure
 * messages carry the format, pattern or text, which identifies the row.
 */
#include "common/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/exceptions.h"

namespace kt2 {
namespace {

// Restores the separators each test may change.
class FormatTest : public ::testing::Test {
protected:
    // Runs after a test even when a fatal assertion ended it early. The tables count on '.' and
    // ',' being in force, as in "1,234,567.89".
    void TearDown() override {
        SetDecimalSeparator('.');
        SetThousandSeparator(",");
        SetCurrencyString("");
    }
};

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

// Each braced list lives until its call returns, so Format can read it without a copy. The default
// branch passes exactly four arguments: a row with more needs a new case here, or its extra
// arguments would be dropped.
std::string FormatVector(const char* format, const std::vector<FormatArg>& a) {
    // initializer_list cannot be built from a vector: dispatch on the count used by the table.
    switch (a.size()) {
        case 0: return Format(format);
        case 1: return Format(format, {a[0]});
        case 2: return Format(format, {a[0], a[1]});
        case 3: return Format(format, {a[0], a[1], a[2]});
        default: return Format(format, {a[0], a[1], a[2], a[3]});
    }
}

// Rounding is expected to work on decimal digits. The double nearest 1.005 lies slightly below it,
// yet "%f" must give 1.01, which rounding of the exact binary value would miss. A result that
// rounds to zero loses its minus sign: -0.001 gives "0.00".
TEST_F(FormatTest, Cases) {
    const std::string className = "TR9";  // FormatArg keeps a view: the string must outlive the table
    // A star takes its number from the arguments ahead of the value: "%-*.*d|" with 6, 3, 7 pads 7
    // to "007" and then fills to six characters on the right. An index also moves the running
    // position, so after "%1:s" a plain "%s" takes argument 2, and a, b, c give "b c". For %e the
    // precision counts all significant digits, not decimals: 1234.5 with ".3" gives "1.23E+003". A
    // carry moves the exponent, so 9.9 with ".1" gives "1E+001".
    const std::vector<FormatCase> cases = {
        {"%s: %d", {"a", 5}, "a: 5"},
        {"без аргументов", {}, "без аргументов"},
        {"100%%", {}, "100%"},
        // integers: precision pads with zeros, the sign stays in front
        {"%.2d", {7}, "07"},
        {"%.2d", {-7}, "-07"},
        {"%.2d", {123}, "123"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%*d", {5, 42}, "   42"},
        {"%-*.*d|", {6, 3, 7}, "007   |"},
        {"%u", {4000000000u}, "4000000000"},
        {"%d", {18446744073709551615ull}, "18446744073709551615"},
        {"%x %X %.4x", {255, 255, 255}, "FF FF 00FF"},
        {"%x", {-1}, "FFFFFFFFFFFFFFFF"},
        // %f, %n, %m: two decimals without precision, halves away from zero on the decimal value
        {"%f", {1.5}, "1.50"},
        {"%f", {1.005}, "1.01"},
        {"%.3f", {2.0005}, "2.001"},
        {"%.0f", {2.5}, "3"},
        {"%.0f", {-2.5}, "-3"},
        {"%f", {-0.001}, "0.00"},
        {"%8.3f|%-8.1f|", {3.14159, 2.25}, "   3.142|2.3     |"},
        {"%.1f", {99.96}, "100.0"},
        {"%f", {1.0e20}, "100000000000000000000.00"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-1234.5}, "-1,235"},
        {"%n", {999.999}, "1,000.00"},
        {"%m", {12.5}, "12.50"},
        // %e: 15 digits by default, exponent signed with at least three digits
        {"%e", {1000.0}, "1.00000000000000E+003"},
        {"%.3e", {1234.5}, "1.23E+003"},
        {"%.2e", {-0.000123}, "-1.2E-004"},
        {"%e", {0.0}, "0.00000000000000E+000"},
        {"%.1e", {9.9}, "1E+001"},
        // %g: shortest of 15 significant digits
        {"%g", {1234.5}, "1234.5"},
        {"%g", {0.1}, "0.1"},
        {"%g", {100.0}, "100"},
        {"%g", {-0.0001}, "-0.0001"},
        {"%g", {0.00001}, "1E-005"},
        {"%g", {1.0e20}, "1E020"},
        {"%g", {123456789012345678.0}, "1.23456789012346E017"},
        {"%.3g", {1234.5}, "1.23E003"},
        {"%g", {0.0}, "0"},
        {"%f|%e|%g", {NAN, INFINITY, -INFINITY}, "NAN|INF|-INF"},
        // strings: width and precision count characters, not bytes
        {"[%5s]", {"ая"}, "[   ая]"},
        {"[%-5s]", {"ая"}, "[ая   ]"},
        {"[%.3s]", {"абвгд"}, "[абв]"},
        {"[%3s]", {"длинный"}, "[длинный]"},
        // indexed arguments; unindexed ones continue after the last index
        {"%0:s-%1:s-%0:s", {"a", "b"}, "a-b-a"},
        {"%1:s %s", {"a", "b", "c"}, "b c"},
        {"%2:s %0:s %s", {"a", "b", "c"}, "c a b"},
        {"%1:5d|", {1, 2}, "    2|"},
        {"%1:-3d|", {1, 2}, "2  |"},
        {"%s.%s", {className, std::string_view("Create")}, "TR9.Create"},
        {"%p", {reinterpret_cast<const void*>(0x1234)}, "0000000000001234"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatVector(c.format, c.args), c.expected) << c.format;
}

TEST_F(FormatTest, DecimalAndThousandSeparators) {
    SetDecimalSeparator(',');
    SetThousandSeparator(" ");
    SetCurrencyString("р.");
    EXPECT_EQ(Format("%f", {1.5}), "1,50");
    EXPECT_EQ(Format("%e", {1000.0}), "1,00000000000000E+003");
    EXPECT_EQ(Format("%g", {0.25}), "0,25");
    EXPECT_EQ(Format("%n", {1234567.5}), "1 234 567,50");
    // The currency text follows the grouped number after a space.
    EXPECT_EQ(Format("%m", {1234.5}), "1 234,50 р.");
}

// Argument types are matched strictly: an integer is refused by %f, a real by %d and the string
// "5" by %d. Also refused are an unknown letter, a specifier cut off by the end of the string and
// an index past the last argument.
TEST_F(FormatTest, MismatchedOrMissingArgumentsThrow) {
    // The third field is unused here, since no row yields a result.
    const std::vector<FormatCase> bad = {
        {"%d", {1.5}, ""},   {"%f", {5}, ""},      {"%s", {5}, ""},     {"%d", {"5"}, ""},
        {"%d", {}, ""},      {"%s %s", {"a"}, ""}, {"%q", {1}, ""},     {"abc%", {}, ""},
        {"%5", {1}, ""},     {"%*d", {"x", 1}, ""}, {"%p", {1}, ""},    {"%3:s", {"a"}, ""},
    };
    for (const auto& c : bad) {
        try {
            FormatVector(c.format, c.args);
            ADD_FAILURE() << "no exception for " << c.format;
        } catch (const Exception& e) {
            // The message has to quote the format, so that a failing call can be found from its
            // error text.
            EXPECT_NE(std::string(e.what()).find(c.format), std::string::npos) << e.what();
        }
    }
    // Arguments hold views, but the temporary strings live until the end of the full expression,
    // so they are still valid while Format runs.
    EXPECT_EQ(Format("%s.%s", {std::string("TR9"), std::string("Fill")}), "TR9.Fill");  // temporaries
    try {
        Format("%d", {1.5});
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Формат '%d' ошибочен или несовместим с аргументом");
    }
}

// A '0' forces a digit and a '#' leaves it out when it is not needed: 0.5 gives ".5" with "#.##",
// and 2.0 gives "2" with "0.##". Sections stand for positive, negative and zero; the negative one
// prints no sign of its own, so -1.5 gives "(1.50)". The zero section is chosen after rounding:
// 0.001 is 0.00 to two places and gives "ноль". "E-" shows the exponent's sign just when it is
// negative, "E+" in both cases, and 9.96 carries to "1.0E01".
TEST_F(FormatTest, FormatFloatPatterns) {
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // 1.005f widens to about 1.0049999952, whose digits are really below the half, so it gives
    // "1.00" where the double 1.005 gives "1.01".
    const std::vector<Case> cases = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0", -0.4, "0"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 99.995, "100.00"},
        // a single-precision value keeps its true decimal value
        {"0.00", static_cast<double>(1.005f), "1.00"},
        {"0.000", 0.0005, "0.001"},
        {"0.000", 230.0, "230.000"},
        {"0.0000", 1.0 / 3.0, "0.3333"},
        {"0.0000", -12345.67891, "-12345.6789"},
        {"0.0E-00", 1234.5, "1.2E03"},
        {"0.0E-00", 0.00012, "1.2E-04"},
        {"0.0E-00", 9.96, "1.0E01"},
        {"0.0E-00", 0.0, "0.0E00"},
        {"0.0E+00", 1234.5, "1.2E+03"},
        {"0.0E-00", -1234.5, "-1.2E03"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2.0, "2"},
        {"0.##", 1.005, "1.01"},
        {"0.##", 1.999, "2"},
        {"#.##", 0.5, ".5"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", -999.999, "-1,000.00"},
        {"0.00\" В\"", 230.0, "230.00 В"},
        {"0.00;(0.00)", -1.5, "(1.50)"},
        {"0.00;(0.00);\"ноль\"", 0.001, "ноль"},
        {"0.00;(0.00);\"ноль\"", 2.0, "2.00"},
        {"", 0.1, "0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;

    SetDecimalSeparator(',');
    // The pattern keeps '.' as its decimal mark whatever separator is set; just the output
    // changes.
    EXPECT_EQ(FormatFloat("0.00", 1.5), "1,50");
    EXPECT_EQ(FormatFloat("0.0E-00", 1234.5), "1,2E03");
}

TEST_F(FormatTest, TryStrToFloat) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blanks around a number are accepted, but not inside it. Overflow such as 1e999 counts as a
    // failure, not as infinity, and the words inf and nan are refused.
    const std::vector<Case> dot = {
        {"1.5", true, 1.5},     {" -2e3 ", true, -2000}, {".5", true, 0.5},     {"1.", true, 1.0},
        {"+7", true, 7},        {"1E-2", true, 0.01},    {"", false, 0},        {" ", false, 0},
        {".", false, 0},        {"1,5", false, 0},       {"1e", false, 0},      {"1.5x", false, 0},
        {"inf", false, 0},      {"nan", false, 0},       {"1e999", false, 0},   {"--1", false, 0},
        {"1 000", false, 0},    {"0x10", false, 0},
    };
    for (const auto& c : dot) {
        // No row expects -123, so a write to the output on failure shows up.
        double v = -123;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else EXPECT_EQ(v, -123) << "value changed on failure: " << c.text;
    }
    SetDecimalSeparator(',');
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("1,5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    // The separators are exclusive: once ',' is set, text with '.' no longer parses.
    EXPECT_FALSE(TryStrToFloat("1.5", v));
}

// Hexadecimal takes a "$" or "0x" prefix after the sign, so "-$10" is -16. Leading blanks pass and
// trailing ones do not, unlike in TryStrToFloat. INT64_MIN must parse although its magnitude is
// one more than INT64_MAX, so a parser cannot build the positive value in int64_t and negate it.
TEST_F(FormatTest, TryStrToInt) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    const std::vector<Case> cases = {
        {"42", true, 42},
        {"  -7", true, -7},
        {"+3", true, 3},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"-$10", true, -16},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"1 ", false, 0},
        {"$", false, 0},
        {"1.0", false, 0},
    };
    for (const auto& c : cases) {
        int64_t v = -123;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        // On failure the output must still hold the value it had before the call.
        EXPECT_EQ(v, c.ok ? c.value : -123) << c.text;
    }
}

}  // namespace
}  // namespace kt2
