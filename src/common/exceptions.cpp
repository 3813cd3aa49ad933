/*
 * Builds the fixed message texts of the exception classes around the place name passed in, and
 * provides Assert, which throws its text unchanged.
 */
#include "common/exceptions.h"

namespace kt2 {

namespace {

// Takes views without copying them first and allocates once, as the total length is reserved.
std::string Join(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a);
    s.append(b);
    return s;
}

}  // namespace

EPseudoAbstract::EPseudoAbstract(std::string_view where)
    : Exception(Join(where, ". Абстрактный метод. Должен быть переопределен в наследниках")) {}

ECaseOutOfBounds::ECaseOutOfBounds(std::string_view where)
    : Exception("В методе " + std::string(where) + " оператор case получил параметр вне границ ожидания") {}

EPreConditions::EPreConditions(std::string_view where) : Exception(Join(where, ". Предусловия не выполнены.")) {}

EPostConditions::EPostConditions(std::string_view where) : Exception(Join(where, ". Постусловия не выполнены.")) {}

EArgumentError::EArgumentError(std::string_view where) : Exception(Join(where, ". Ошибочные входные данные.")) {}

// The text is a std::string, so a caller's message is built even when the condition holds.
void Assert(bool condition, const std::string& text) {
    if (!condition) throw EAssertionFailed(text);
}

}  // namespace kt2
