#pragma once
// The meter's memory: one data block per (Cmd, Cmd1, interval kind), the passwords of the three
// access levels and the offset of the meter's clock from the PC's. Saved as a text file:
//
//   kt2-meter-image 1
//   clock-offset <seconds>
//   password <level 1..3> <hex of the characters, may be empty>
//   block <cmd> <cmd1> <interval kind> <size>
//   <hex lines of at most 64 bytes until size bytes are given>
//   end
//
// The file holds the passwords, so it is written owner-only, to a temporary file renamed over the
// old one.

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kt2::sim {

using TBytes = std::vector<uint8_t>;

struct TBlockKey {
    uint8_t Cmd = 0;
    uint8_t Cmd1 = 0;
    uint8_t Kind = 1;
    auto operator<=>(const TBlockKey&) const = default;
};

struct TMemoryImage {
    std::map<TBlockKey, TBytes> Blocks;
    std::array<std::string, 3> Passwords;
    int64_t ClockOffsetSeconds = 0;

    // The block, or nullptr.
    TBytes* Find(const TBlockKey& key);

    // On failure error says why (with the line number) and the image is left as it was.
    bool Load(const std::string& path, std::string& error);
    bool Save(const std::string& path, std::string& error) const;
};

}  // namespace kt2::sim
