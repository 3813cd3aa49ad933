#pragma once
// Firmware version of the meter: 16 bits, major number in the low byte, minor in the high byte.

#include <cstdint>
#include <string>
#include <string_view>

namespace kt2 {

using TFirmwareVersion = uint16_t;

constexpr TFirmwareVersion MakeVersion(uint8_t major, uint8_t minor) {
    return static_cast<TFirmwareVersion>(major | (minor << 8));
}
constexpr uint8_t VersionMajor(TFirmwareVersion v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr uint8_t VersionMinor(TFirmwareVersion v) { return static_cast<uint8_t>(v >> 8); }

// The lowest firmware this program works with.
constexpr TFirmwareVersion kMinFirmwareVersion = MakeVersion(10, 0);

// "10.00", "22.35".
std::string FormatVersion(TFirmwareVersion version);
// Deletes the first point, reads the first two characters as the major and the next two as the
// minor number. False when either is not a decimal number ("1O.00").
bool ParseVersion(std::string_view text, TFirmwareVersion& version);
// -1, 0 or 1: majors first, then minors.
int CompareVersions(TFirmwareVersion a, TFirmwareVersion b);
// Checks the five-character version text against kMinFirmwareVersion; message tells the outcome.
bool CheckFirmwareVersion(std::string_view text, TFirmwareVersion& version, std::string& message);

}  // namespace kt2
