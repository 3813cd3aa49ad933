/*
 * Starts with null slots and destroys the remaining objects from the highest index down. ClearSlot
 * calls the destructor directly, because the memory belongs to the arena and is not deleted per
 * object.
 */
#include "model/parameters_structure_wrapper.h"

namespace kt2 {

TParametersStructureWrapper::TParametersStructureWrapper()
    : Slots_(new TIndexedParameter*[kParametersCount]()), Arena_(size_t{256} * 1024) {}

TParametersStructureWrapper::~TParametersStructureWrapper() {
    for (int32_t i = kParametersCount - 1; i >= 0; --i) ClearSlot(i);
}

void TParametersStructureWrapper::ClearSlot(int32_t index) {
    TIndexedParameter*& slot = Slots_[static_cast<size_t>(index)];
    if (slot) {
        slot->~TIndexedParameter();
        slot = nullptr;
    }
}

}  // namespace kt2
