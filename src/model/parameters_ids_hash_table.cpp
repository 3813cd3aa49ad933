/*
 * Builds a direct lookup from parameter ID to the element's position in the file driver.
 * Construction walks the driver twice: the first pass finds the largest ID, which fixes the table
 * size, and the second stores each position. After that a lookup is a single array read, with -1
 * marking IDs that no parameter uses.
 */
#include "model/parameters_ids_hash_table.h"

#include <algorithm>

#include "common/contracts.h"
#include "common/exceptions.h"

namespace kt2 {

TIndexesByIDsList::TIndexesByIDsList(int32_t maxID) : MaxID_(maxID) {
    CheckPreConditions(maxID >= 0, "TIndexesByIDsList.Create");
    // The extra entry makes maxID itself a usable subscript: maxID 5 gives 6 entries for IDs 0 to
    // 5. The filler is -1 because 0 is a real index.
    List_.assign(static_cast<size_t>(maxID) + 1, -1);
    CheckPostConditions(List_.size() == static_cast<size_t>(maxID) + 1 &&
                            std::all_of(List_.begin(), List_.end(), [](int32_t v) { return v == -1; }),
                        "TIndexesByIDsList.Create");
}

int32_t TIndexesByIDsList::GetIndexes(int32_t id) const {
    const bool valid = id >= 0 && id <= MaxID_;
    CheckPreConditions(valid, "TIndexesByIDsList.GetIndexes");
    return valid ? List_[static_cast<size_t>(id)] : -1;
}

void TIndexesByIDsList::SetIndexes(int32_t id, int32_t index) {
    const bool valid = id >= 0 && id <= MaxID_;
    CheckPreConditions(valid, "TIndexesByIDsList.SetIndexes");
    if (valid) List_[static_cast<size_t>(id)] = index;
}

TParametersIDsHashTable::TParametersIDsHashTable(const TCustomDriverFile& fileElements)
    : IndexesByIDs_(CalculateMaximumParameterID(fileElements)) {
    InitializeHashTable(fileElements);
}

int32_t TParametersIDsHashTable::CalculateMaximumParameterID(const TCustomDriverFile& fileElements) {
    // Starting from 0 keeps the result acceptable to the table's precondition.
    int32_t maximum = 0;
    for (int32_t i = 0; i < kParametersCount; ++i) {
        const TDriverElementFile* element = fileElements.ReturnDriverElement(i);
        if (!element)
            throw Exception("TParametersIDsHashTable.CalculateMaximumParameterID. Неинициализированный параметр в драйвере файла.");
        maximum = std::max(maximum, element->ParameterID());
    }
    return maximum;
}

void TParametersIDsHashTable::InitializeHashTable(const TCustomDriverFile& fileElements) {
    for (int32_t i = 0; i < kParametersCount; ++i) {
        const TDriverElementFile* element = fileElements.ReturnDriverElement(i);
        if (!element) throw Exception("TParametersIDsHashTable.InitializeHashTable. Неинициализированный параметр.");
        // An entry other than -1 means an earlier element took this ID. If elements 3 and 7 both
        // have ID 12, the step i = 7 finds 3 here and raises instead of overwriting it.
        if (IndexesByIDs_.GetIndexes(element->ParameterID()) != -1)
            throw Exception(
                "TParametersIDsHashTable.InitializeHashTable. Критическая ошибка. Обнаружено дублирование идентификаторов у параметров.");
        IndexesByIDs_.SetIndexes(element->ParameterID(), i);
    }
}

bool TParametersIDsHashTable::GetIndexByID(int32_t id, int32_t& index) const {
    // An unknown ID is an ordinary miss here, so the range is tested before GetIndexes, which
    // would treat it as a failed precondition. On false the caller's index stays unchanged.
    if (id < 0 || id > IndexesByIDs_.MaxID()) return false;
    const int32_t found = IndexesByIDs_.GetIndexes(id);
    if (found < 0) return false;
    index = found;
    return true;
}

}  // namespace kt2
