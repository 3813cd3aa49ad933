/*
 * Routes failed pre- and postconditions to one replaceable checker, which decides how to report
 * them. The check functions return at once when the condition holds; otherwise they ask the
 * current checker to raise the alert, or throw themselves if none is installed.
 */
#include "common/contracts.h"

#include "common/exceptions.h"

namespace kt2 {

namespace {

// The installed checker. Replaced only at start-up and in tests; read from any thread.
std::unique_ptr<TCustomDbCChecking>& CheckerSlot() {
    // A function-local static exists from its first use, so checks work even during static
    // initialisation.
    static std::unique_ptr<TCustomDbCChecking> slot = std::make_unique<TDbCChecking>();
    return slot;
}

std::string Where(const TCustomDbCChecking& checker, const char* method) {
    return std::string(checker.ClassName()) + "." + method;
}

}  // namespace

void TCustomDbCChecking::PreConditionBreakAlert(std::string_view) {
    // ClassName is virtual, so the message names the derived class that lacks the override.
    throw EPseudoAbstract(Where(*this, "PreConditionBreakAlert"));
}

void TCustomDbCChecking::PostConditionBreakAlert(std::string_view) {
    throw EPseudoAbstract(Where(*this, "PostConditionBreakAlert"));
}

void TDbCChecking::PreConditionBreakAlert(std::string_view name) { throw EPreConditions(name); }

void TDbCChecking::PostConditionBreakAlert(std::string_view name) { throw EPostConditions(name); }

// The previous checker is destroyed here, which invalidates pointers obtained from DbCChecker.
// Passing null selects the EAssertionFailed fallback.
void SetDbCChecker(std::unique_ptr<TCustomDbCChecking> checker) { CheckerSlot() = std::move(checker); }

TCustomDbCChecking* DbCChecker() { return CheckerSlot().get(); }

void CheckPreConditions(bool condition, std::string_view name) {
    if (condition) return;
    TCustomDbCChecking* checker = DbCChecker();
    if (!checker) throw EAssertionFailed("CheckPreConditions. Предусловия не выполнены.");
    // If an installed checker returns instead of throwing, the caller carries on with the
    // condition unmet.
    checker->PreConditionBreakAlert(name);
}

void CheckPostConditions(bool condition, std::string_view name) {
    if (condition) return;
    TCustomDbCChecking* checker = DbCChecker();
    if (!checker) throw EAssertionFailed("CheckPostConditions. Постусловия не выполнены.");
    checker->PostConditionBreakAlert(name);
}

}  // namespace kt2
