/*
 * Keeps the password bytes and the accepted flag of each access level in fixed arrays behind one
 * mutex. Calls that take a level turn it into an index before locking, so a bad level throws and
 * changes nothing. Storing a password drops its flag, so SetAccepted has to come after
 * SetPassword.
 */
#include "protocol/passwords.h"

#include "common/exceptions.h"

namespace kt2 {

namespace {

// Zeroes memory in a way the optimiser cannot drop.
void Wipe(uint8_t* p, size_t n) {
    volatile uint8_t* v = p;
    while (n-- > 0) *v++ = 0;
}

}  // namespace

size_t TPasswords::Slot(int level) {
    if (level < 1 || level > kLevelCount) throw EArgumentError("TPasswords.Slot");
    return static_cast<size_t>(level - 1);
}

void TPasswords::SetPassword(int level, std::string_view bytes) {
    const size_t slot = Slot(level);
    std::lock_guard lock(FLock);
    // The whole slot is zeroed first, so a shorter text leaves no tail of the old one: "abc" over
    // "12345678" gives three bytes and five zeros.
    auto& p = FPasswords[slot];
    Wipe(p.data(), p.size());
    for (size_t i = 0; i < p.size() && i < bytes.size(); ++i) p[i] = static_cast<uint8_t>(bytes[i]);
    FAccepted[slot] = false;
}

std::string TPasswords::Password(int level) const {
    const size_t slot = Slot(level);
    std::lock_guard lock(FLock);
    const auto& p = FPasswords[slot];
    std::string out;
    for (uint8_t b : p) {
        if (b == 0) break;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

bool TPasswords::HasPassword(int level) const {
    const size_t slot = Slot(level);
    std::lock_guard lock(FLock);
    return FPasswords[slot][0] != 0;
}

bool TPasswords::Accepted(int level) const {
    const size_t slot = Slot(level);
    std::lock_guard lock(FLock);
    return FAccepted[slot];
}

void TPasswords::SetAccepted(int level, bool accepted) {
    const size_t slot = Slot(level);
    std::lock_guard lock(FLock);
    FAccepted[slot] = accepted;
}

void TPasswords::Clear() {
    std::lock_guard lock(FLock);
    for (auto& p : FPasswords) Wipe(p.data(), p.size());
    FAccepted.fill(false);
}

}  // namespace kt2
