/*
 * Keeps item pointers in insertion order in a vector and mirrors them in a hash set for fast
 * membership tests. Add and Clear change both containers together, and IndexOf relies on that
 * agreement.
 */
#include "model/parameters_list.h"

#include <algorithm>
#include <typeinfo>

#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

bool TParametersList::IsValidItem(const TIndexedParameter& item) const {
    return typeid(item) == typeid(TIndexedParameter);
}

int TParametersList::Add(TIndexedParameter* item) {
    if (!item || Contains(item)) return -1;
    if (!IsValidItem(*item))
        throw Exception(Format("TParametersList.Add. Ошибочные входные данные. Ожидается объект класса %s вместо %s. Класс %s.",
                               {ItemClassName(), item->ClassName(), ClassName()}));
    Items_.push_back(item);
    Present_.insert(item);
    return static_cast<int>(Items_.size()) - 1;
}

void TParametersList::AddParams(const TParametersList& other) {
    if (&other == this) return;
    // Duplicates are skipped by Add. If an item has the wrong class, the exception leaves the
    // items before it in the list.
    for (TIndexedParameter* item : other.Items_) Add(item);
}

int TParametersList::IndexOf(const TIndexedParameter* item) const {
    if (!Contains(item)) return -1;
    return static_cast<int>(std::find(Items_.begin(), Items_.end(), item) - Items_.begin());
}

void TParametersList::Clear() {
    Items_.clear();
    Present_.clear();
}

}  // namespace kt2
