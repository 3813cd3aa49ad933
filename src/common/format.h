#pragma once
// Delphi-compatible Format and FormatFloat.
//   Format("%s: %d", {"a", 5}); Format("%.2d", {7}) == "07"; Format("%f", {1.5}) == "1.50" (with '.');
//   indexed arguments "%0:s", width, precision, "-" left alignment, "*" width from the arguments;
//   conversions %s %d %u %x %e %f %g %n %m %p.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kt2 {

// Holds a view of a string argument: pass arguments straight to Format, do not keep FormatArg objects
// of temporaries.
class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, double, std::string_view>;
    FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : value_(static_cast<uint64_t>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<uint64_t>(v)) {}
    FormatArg(unsigned long long v) : value_(static_cast<uint64_t>(v)) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(float v) : value_(static_cast<double>(v)) {}
    FormatArg(const char* v) : value_(std::string_view(v)) {}
    FormatArg(std::string_view v) : value_(v) {}
    FormatArg(const std::string& v) : value_(std::string_view(v)) {}
    // For %p: the address as an unsigned integer.
    FormatArg(const void* v) : value_(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v))) {}
    const Value& value() const { return value_; }

private:
    Value value_;
};

// Throws kt2::Exception on a malformed format or a mismatched argument, as the original does.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args = {});

// Patterns such as "0", "0.00", "0.000", "0.0000", "0.0E-00", "0.##", "#,##0.00"; up to three sections
// "positive;negative;zero", quoted literals. Rounds half away from zero on the decimal digits of the value
// taken with 15 significant digits: FormatFloat("0.00", 1.005) == "1.01".
std::string FormatFloat(std::string_view pattern, double value);

// The one decimal separator of the program (taken from the system locale at start-up; '.' by default).
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// Sets the separator from the C/system locale (LC_NUMERIC of the environment).
// Also sets the thousands separator (see below) from the locale.
void InitDecimalSeparatorFromLocale();

// Thousands separator of %n, %m and "#,##0" patterns (UTF-8; "," by default).
std::string ThousandSeparator();
void SetThousandSeparator(std::string_view separator);
// Appended after a space by %m when not empty (empty by default).
std::string CurrencyString();
void SetCurrencyString(std::string_view currency);

// Text to float with the program's decimal separator; false when the whole text is not a number.
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToInt(std::string_view text, int64_t& value);

}  // namespace kt2
