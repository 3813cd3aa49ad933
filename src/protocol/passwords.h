#pragma once
// The passwords entered during this run, per access level, and whether the meter accepted them.
// Never logged or shown; cleared when another connection is chosen.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kt2 {

class TPasswords {
public:
    static constexpr size_t kPasswordSize = 8;  // bytes on the wire, without the zero byte
    static constexpr int kLevelCount = 2;

    TPasswords() = default;
    ~TPasswords() { Clear(); }
    TPasswords(const TPasswords&) = delete;
    TPasswords& operator=(const TPasswords&) = delete;

    // level 1 or 2; text in the meter's encoding (Windows-1251 bytes), cut to 8 bytes.
    // Storing a password clears the level's accepted flag.
    void SetPassword(int level, std::string_view bytes);
    // The stored bytes up to the first zero byte (at most 8).
    std::string Password(int level) const;
    bool HasPassword(int level) const;

    bool Accepted(int level) const;
    void SetAccepted(int level, bool accepted);

    // Wipes every password and flag.
    void Clear();

private:
    static size_t Slot(int level);

    mutable std::mutex FLock;
    std::array<std::array<uint8_t, kPasswordSize>, kLevelCount> FPasswords{};
    std::array<bool, kLevelCount> FAccepted{};
};

}  // namespace kt2
