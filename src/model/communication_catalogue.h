#pragma once
// The parameter catalogue: one canonical TIndexedParameter per index. Parameter lists hold these
// objects and drivers are asked for their elements with them.

#include "model/parameters_structure_wrapper.h"

namespace kt2 {

class TCommunicationCatalogue : public TParametersStructureWrapper {
public:
    TCommunicationCatalogue();
    const char* ClassName() const override { return "TCommunicationCatalogue"; }

    // The catalogue object of a valid index (EArgumentError otherwise).
    TIndexedParameter& Parameter(int32_t index) const;
    TIndexedParameter& operator[](int32_t index) const { return Parameter(index); }
};

}  // namespace kt2
