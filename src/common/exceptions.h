#pragma once
// Exception classes of the program. Every message is UTF-8 Russian text.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kt2 {

// Base of every exception the program raises itself.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A base-class method that every descendant must override was reached.
// where: class name, a dot and the method name.
class EPseudoAbstract : public Exception {
public:
    explicit EPseudoAbstract(std::string_view where);
};

// A selection over a closed set of values received a value outside it.
class ECaseOutOfBounds : public Exception {
public:
    explicit ECaseOutOfBounds(std::string_view where);
};

class EPreConditions : public Exception {
public:
    explicit EPreConditions(std::string_view where);
};

class EPostConditions : public Exception {
public:
    explicit EPostConditions(std::string_view where);
};

// An assertion failure: the message is the text itself.
class EAssertionFailed : public Exception {
public:
    explicit EAssertionFailed(const std::string& text) : Exception(text) {}
};

// Text that cannot be converted between UTF-8 and Windows-1251.
class EEncodingError : public Exception {
public:
    explicit EEncodingError(const std::string& text) : Exception(text) {}
};

// A wrong argument: "<Class>.<Method>. Ошибочные входные данные."
class EArgumentError : public Exception {
public:
    explicit EArgumentError(std::string_view where);
};

// Throws EAssertionFailed with the text when the condition is false. Never compiled out.
void Assert(bool condition, const std::string& text);

}  // namespace kt2
