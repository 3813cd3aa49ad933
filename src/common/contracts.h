#pragma once
// Pre- and postcondition checks. They always run, in every build type.

#include <memory>
#include <string>
#include <string_view>

namespace kt2 {

// Reaction to a broken contract. The base class raises EPseudoAbstract for both reactions,
// so an installed checker must override them.
class TCustomDbCChecking {
public:
    virtual ~TCustomDbCChecking() = default;
    virtual const char* ClassName() const { return "TCustomDbCChecking"; }
    virtual void PreConditionBreakAlert(std::string_view name);
    virtual void PostConditionBreakAlert(std::string_view name);
};

// The default checker: raises EPreConditions / EPostConditions with the name.
class TDbCChecking : public TCustomDbCChecking {
public:
    const char* ClassName() const override { return "TDbCChecking"; }
    void PreConditionBreakAlert(std::string_view name) override;
    void PostConditionBreakAlert(std::string_view name) override;
};

// Installs the checker (nullptr removes it). The default checker is installed at start.
void SetDbCChecker(std::unique_ptr<TCustomDbCChecking> checker);
TCustomDbCChecking* DbCChecker();

// With no checker installed a false condition fails an assertion with
// "CheckPreConditions. Предусловия не выполнены." (respectively the postcondition text).
void CheckPreConditions(bool condition, std::string_view name);
void CheckPostConditions(bool condition, std::string_view name);

}  // namespace kt2
