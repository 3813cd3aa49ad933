/*
 * Copies a connection by cloning its parts and compares two connections through a text form of
 * their content.
 */
#include "connections/connection.h"

namespace kt2 {

void TccnConnection::Assign(const TccnConnection& source) {
    ConID = source.ConID;
    // Cloning keeps each connection the sole owner of its parts.
    if (source.device_) device_ = source.device_->Clone();
    if (source.protocol_) protocol_ = source.protocol_->Clone();
    if (source.conMode_) conMode_ = source.conMode_->Clone();
}

std::string ConnectionFingerprint(const TccnConnection& c) {
    std::string s = "ConID=" + std::to_string(c.ConID) + ";Device=";
    s += c.CustomDevice() ? PersistentFingerprint(*c.CustomDevice()) : "nil";
    s += ";Protocol=";
    s += c.CustomDeviceProtocol() ? PersistentFingerprint(*c.CustomDeviceProtocol()) : "nil";
    s += ";ConMode=";
    s += c.CustomConMode() ? PersistentFingerprint(*c.CustomConMode()) : "nil";
    return s;
}

bool IsSameConnection(const TccnConnection* a, const TccnConnection* b, bool compareIDs) {
    // Two null pointers also count as different.
    if (!a || !b) return false;
    if (compareIDs && a->ConID != b->ConID) return false;
    TccnConnection ca(*a), cb(*b);
    // Equal numbers in both copies take the identifier out of the comparison; the callers' objects
    // stay untouched.
    if (!compareIDs) ca.ConID = cb.ConID = 0;
    return ConnectionFingerprint(ca) == ConnectionFingerprint(cb);
}

}  // namespace kt2
