/*
 * Creates an object for each parameter index up front, so a lookup only fetches it and turns an
 * empty slot into EArgumentError.
 */
#include "model/communication_catalogue.h"

#include "common/exceptions.h"

namespace kt2 {

TCommunicationCatalogue::TCommunicationCatalogue() {
    for (int32_t i = 0; i < kParametersCount; ++i) EmplaceSlot<TIndexedParameter>(i);
}

TIndexedParameter& TCommunicationCatalogue::Parameter(int32_t index) const {
    TIndexedParameter* p = Slot(index);
    if (!p) throw EArgumentError("TCommunicationCatalogue.Parameter");
    return *p;
}

}  // namespace kt2
