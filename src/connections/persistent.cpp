/*
 * Builds the accessors through which connection objects are read and written by property name,
 * without knowledge of their classes. The helpers wrap a field in getter and setter closures, and
 * descendants return the results from PublishedProperties. FindProperty and the fingerprint walk
 * that list. The closures refer to the object and its fields, so a property must not be used after
 * its object is gone.
 */
#include "connections/persistent.h"

#include "common/exceptions.h"

namespace kt2 {

int TEnumTypeInfo::Ordinal(std::string_view identifier) const {
    for (size_t i = 0; i < identifiers.size(); ++i)
        if (identifiers[i] == identifier) return static_cast<int>(i);
    return -1;
}

std::string_view TEnumTypeInfo::Identifier(int ordinal) const {
    // The sign is tested first, so the -1 that Ordinal returns for an unknown name gives an empty
    // view here.
    if (ordinal < 0 || ordinal >= static_cast<int>(identifiers.size())) return {};
    return identifiers[static_cast<size_t>(ordinal)];
}

std::unique_ptr<TPublishedProperty> TccnPersistent::FindProperty(std::string_view name) {
    // The list is built anew on each call, so the match can be moved out of it. Changes made
    // through the returned property still reach this object.
    for (auto& p : PublishedProperties())
        if (p.name == name) return std::make_unique<TPublishedProperty>(std::move(p));
    return nullptr;
}

void TccnPersistent::CheckRange(const char* method, int64_t value, int64_t min, int64_t max) const {
    if (value < min || value > max) throw EArgumentError(std::string(ClassName()) + "." + method);
}

void TccnPersistent::AssignError(const TccnPersistent& source) const {
    throw Exception("Невозможно присвоить " + std::string(source.ClassName()) + " объекту " + ClassName());
}

TPublishedProperty TccnPersistent::IntegerProperty(std::string_view name, int64_t min, int64_t max,
                                                   std::function<int64_t()> get, std::function<void(int64_t)> set) {
    TPublishedProperty p;
    // Stored as a view without copying the text, so the name must outlive the property; string
    // literals do.
    p.name = name;
    p.kind = pkInteger;
    p.minValue = min;
    p.maxValue = max;
    p.getInteger = std::move(get);
    // The setter names the property: "TccnTCPIPInterface.SetIpPort. Ошибочные входные данные."
    p.setInteger = [this, name, min, max, set = std::move(set)](int64_t v) {
        // The test runs before the caller's setter, so a refused value changes nothing. ClassName
        // is called when the error occurs and so names the concrete class.
        if (v < min || v > max) throw EArgumentError(std::string(ClassName()) + ".Set" + std::string(name));
        set(v);
    };
    return p;
}

TPublishedProperty TccnPersistent::StringProperty(std::string_view name, std::string& field) {
    TPublishedProperty p;
    p.name = name;
    p.kind = pkString;
    // Captures the field by reference: the getter returns its current text, not the text at the
    // time the property was built.
    p.getString = [&field] { return field; };
    p.setString = [&field](const std::string& v) { field = v; };
    return p;
}

TPublishedProperty TccnPersistent::ObjectProperty(std::string_view name, std::function<TccnPersistent*()> get) {
    TPublishedProperty p;
    p.name = name;
    p.kind = pkObject;
    p.getObject = std::move(get);
    return p;
}

namespace {

// Writes the class name and then name=value; pairs in braces. A default RTU object gives
// "TccnModbusRTUProtocol{DevAddress=1;MaxAttemptCount=5;}". The order is that of
// PublishedProperties, so reordering that list changes the text.
void AppendFingerprint(std::string& out, const TccnPersistent& object) {
    out += object.ClassName();
    out += '{';
    for (const auto& p : object.PublishedProperties()) {
        out += p.name;
        out += '=';
        switch (p.kind) {
            case pkInteger:
            case pkEnumeration:
                out += std::to_string(p.getInteger());
                break;
            case pkString: {
                const std::string s = p.getString();
                // "ab" is written as 2:ab; the size counts bytes, not characters.
                out += std::to_string(s.size()) + ':' + s;  // length first: no text can fake a separator
                break;
            }
            case pkObject:
                // A sub-object is written in full by recursion, so a difference deep inside still
                // changes the text. An absent one gives "nil", which has no braces.
                if (const TccnPersistent* sub = p.getObject()) AppendFingerprint(out, *sub);
                else out += "nil";
                break;
        }
        out += ';';
    }
    out += '}';
}

}  // namespace

std::string PersistentFingerprint(const TccnPersistent& object) {
    std::string out;
    AppendFingerprint(out, object);
    return out;
}

}  // namespace kt2
