#pragma once
// Persistent objects of the connection library: a class name and published properties that the
// object stream writes and reads by name, and the class registry that turns a stored class name
// back into an object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kt2 {

// Identifiers of an enumeration in ordinal order.
struct TEnumTypeInfo {
    std::string_view typeName;
    std::vector<std::string_view> identifiers;

    // -1 when the identifier is not of this type (compared exactly).
    int Ordinal(std::string_view identifier) const;
    std::string_view Identifier(int ordinal) const;  // "" outside the type
};

enum TPropertyKind : uint8_t { pkInteger, pkEnumeration, pkString, pkObject };

class TccnPersistent;

// One published property with its accessors. Setters check the value: an integer outside
// minValue..maxValue or an ordinal outside the enumeration raises EArgumentError.
struct TPublishedProperty {
    std::string_view name;
    TPropertyKind kind = pkInteger;
    int64_t minValue = 0, maxValue = 0;     // pkInteger
    const TEnumTypeInfo* enumType = nullptr;  // pkEnumeration
    std::function<int64_t()> getInteger;      // pkInteger, pkEnumeration (the ordinal)
    std::function<void(int64_t)> setInteger;
    std::function<std::string()> getString;   // pkString
    std::function<void(const std::string&)> setString;
    std::function<TccnPersistent*()> getObject;  // pkObject: the owned sub-object, nullptr when absent
};

class TccnPersistent {
public:
    virtual ~TccnPersistent() = default;
    virtual const char* ClassName() const = 0;
    // Published properties in declaration order, a base class's before its descendant's.
    virtual std::vector<TPublishedProperty> PublishedProperties() { return {}; }
    // The same for reading only (the getters never change the object).
    std::vector<TPublishedProperty> PublishedProperties() const {
        return const_cast<TccnPersistent*>(this)->PublishedProperties();
    }
    // A property by name, or nullptr.
    std::unique_ptr<TPublishedProperty> FindProperty(std::string_view name);

protected:
    // Throws EArgumentError "<Class>.<method>. Ошибочные входные данные." when value is outside min..max.
    void CheckRange(const char* method, int64_t value, int64_t min, int64_t max) const;
    // Throws when `source` is not of a class whose properties this object can take.
    [[noreturn]] void AssignError(const TccnPersistent& source) const;

    TPublishedProperty IntegerProperty(std::string_view name, int64_t min, int64_t max, std::function<int64_t()> get,
                                       std::function<void(int64_t)> set);
    template <class T>
    TPublishedProperty FieldProperty(std::string_view name, T& field, int64_t min, int64_t max) {
        return IntegerProperty(
            name, min, max, [&field] { return static_cast<int64_t>(field); },
            [&field](int64_t v) { field = static_cast<T>(v); });
    }
    TPublishedProperty StringProperty(std::string_view name, std::string& field);
    template <class E>
    TPublishedProperty EnumProperty(std::string_view name, E& field, const TEnumTypeInfo& type) {
        TPublishedProperty p = IntegerProperty(
            name, 0, static_cast<int64_t>(type.identifiers.size()) - 1, [&field] { return static_cast<int64_t>(field); },
            [&field](int64_t v) { field = static_cast<E>(v); });
        p.kind = pkEnumeration;
        p.enumType = &type;
        return p;
    }
    TPublishedProperty ObjectProperty(std::string_view name, std::function<TccnPersistent*()> get);
};

// The class registry: every concrete class of the connection library by its class name.
// nullptr for a name that is not registered.
std::unique_ptr<TccnPersistent> CreateConnectionObject(std::string_view className);
bool IsConnectionClassRegistered(std::string_view className);

// A registered class of the family T (TccnCustomDevice, TccnCustomDeviceProtocol, TccnCustomConMode, ...),
// nullptr when the name is unknown or of another family.
template <class T>
std::unique_ptr<T> CreateConnectionPart(std::string_view className) {
    std::unique_ptr<TccnPersistent> object = CreateConnectionObject(className);
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

// A text of every published property (recursively, with dotted names) and of the class names;
// two objects give equal texts exactly when their classes and stored properties are equal.
std::string PersistentFingerprint(const TccnPersistent& object);

}  // namespace kt2
