#pragma once
// The base of the verifier driver: one checking element per parameter, bound to the edit storage and
// to the names. The verification framework derives the concrete driver (and completes the element).

#include <string>
#include <vector>

#include "model/driver.h"
#include "model/parameters_list.h"

namespace kt2 {

class TCustomDriverStorage;
class TCustomDriverNames;

class TDriverElementVerifier : public TDriverElement {
public:
    using TDriverElement::TDriverElement;
    const char* ClassName() const override { return "TDriverElementVerifier"; }
};

class TCustomDriverVerifier : public TDriverOfKind<TDriverElementVerifier, TInternalFilledDriver> {
public:
    TCustomDriverVerifier(TCustomDriverStorage& storage, TCommunicationCatalogue& catalogue, TCustomDriverNames& names)
        : TDriverOfKind(catalogue), Storage_(&storage), Names_(&names) {}
    const char* ClassName() const override { return "TCustomDriverVerifier"; }
    const char* ElementClassName() const override { return "TDriverElementVerifier"; }

    TCustomDriverStorage& Storage() const { return *Storage_; }
    TCustomDriverNames& Names() const { return *Names_; }

    // Verifies the values of the list after they arrived; adds the parameters of every verifier that passed
    // to passed and one text per failed verifier to failures. True when every verifier passed.
    virtual bool VerifyAfterReading(const TParametersList& list, TParametersList& passed,
                                    std::vector<std::string>& failures) = 0;
    // Verifies the list before writing; false with the first failure's message.
    virtual bool VerifyBeforeWriting(const TParametersList& list, std::string& message) = 0;

private:
    TCustomDriverStorage* Storage_;
    TCustomDriverNames* Names_;
};

}  // namespace kt2
