#pragma once
// The parameter object: an index into every driver. All driver elements derive from it.

#include <cstdint>

namespace kt2 {

class TIndexedParameter {
public:
    explicit TIndexedParameter(int32_t index) : Index_(index) {}
    virtual ~TIndexedParameter() = default;
    TIndexedParameter(const TIndexedParameter&) = delete;
    TIndexedParameter& operator=(const TIndexedParameter&) = delete;

    int32_t Index() const { return Index_; }
    // The system's class name, used in messages.
    virtual const char* ClassName() const { return "TIndexedParameter"; }

private:
    int32_t Index_;
};

// The common base of every driver element kind.
class TDriverElement : public TIndexedParameter {
public:
    using TIndexedParameter::TIndexedParameter;
    const char* ClassName() const override { return "TDriverElement"; }
};

}  // namespace kt2
