#pragma once
// A fixed array of one object slot per parameter index. The objects live in an arena of the wrapper,
// so filling 41486 slots costs a few large allocations instead of one per object.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <utility>

#include "model/indexed_parameter.h"
#include "model/parameter_indexes.h"

namespace kt2 {

class TParametersStructureWrapper {
public:
    TParametersStructureWrapper();
    virtual ~TParametersStructureWrapper();
    TParametersStructureWrapper(const TParametersStructureWrapper&) = delete;
    TParametersStructureWrapper& operator=(const TParametersStructureWrapper&) = delete;

    virtual const char* ClassName() const { return "TParametersStructureWrapper"; }

    static constexpr int32_t Count() { return kParametersCount; }
    // The object in the slot of an index, or nullptr when the slot is empty or the index is out of range.
    TIndexedParameter* Slot(int32_t index) const {
        return IsValidParameterIndex(index) ? Slots_[static_cast<size_t>(index)] : nullptr;
    }

protected:
    // Frees the object in the slot and creates a new T(index, args...) in its place. The index must be valid.
    template <class T, class... Args>
    T* EmplaceSlot(int32_t index, Args&&... args) {
        static_assert(std::is_base_of_v<TIndexedParameter, T>);
        void* memory = Arena_.allocate(sizeof(T), alignof(T));
        T* object;
        try {
            object = ::new (memory) T(index, std::forward<Args>(args)...);
        } catch (...) {
            Arena_.deallocate(memory, sizeof(T), alignof(T));
            throw;
        }
        ClearSlot(index);
        Slots_[static_cast<size_t>(index)] = object;
        return object;
    }
    // Frees the object in the slot (its memory stays in the arena until the wrapper is destroyed).
    void ClearSlot(int32_t index);

private:
    std::unique_ptr<TIndexedParameter*[]> Slots_;
    std::pmr::monotonic_buffer_resource Arena_;
};

}  // namespace kt2
