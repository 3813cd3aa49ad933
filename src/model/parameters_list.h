#pragma once
// An ordered set of parameter objects, without duplicates, never owning them.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/indexed_parameter.h"

namespace kt2 {

class TParametersList {
public:
    TParametersList() = default;
    virtual ~TParametersList() = default;
    TParametersList(const TParametersList& other) = default;
    TParametersList& operator=(const TParametersList& other) = default;

    virtual const char* ClassName() const { return "TParametersList"; }
    // The class that items must have.
    virtual const char* ItemClassName() const { return "TIndexedParameter"; }
    // TParametersList accepts only objects whose class is exactly TIndexedParameter; descendants of the
    // list accept any object of a class that inherits from their item class.
    virtual bool IsValidItem(const TIndexedParameter& item) const;

    // nullptr or an item already present: -1, nothing added. An item of the wrong class raises
    // "TParametersList.Add. Ошибочные входные данные. Ожидается объект класса %s вместо %s. Класс %s.".
    // Otherwise the item is appended and its position returned.
    int Add(TIndexedParameter* item);
    // Adds every item of the other list in its order through Add.
    void AddParams(const TParametersList& other);

    int Count() const { return static_cast<int>(Items_.size()); }
    bool Empty() const { return Items_.empty(); }
    TIndexedParameter* Items(int position) const { return Items_.at(static_cast<size_t>(position)); }
    TIndexedParameter* operator[](int position) const { return Items(position); }
    bool Contains(const TIndexedParameter* item) const { return Present_.count(item) != 0; }
    // Position of the item, or -1.
    int IndexOf(const TIndexedParameter* item) const;
    void Clear();

    auto begin() const { return Items_.begin(); }
    auto end() const { return Items_.end(); }

private:
    std::vector<TIndexedParameter*> Items_;
    std::unordered_set<const TIndexedParameter*> Present_;
};

}  // namespace kt2
