#pragma once
// The meter's six-byte date-time: day, month, year - 2000, hour, minute, second (plain numbers).

#include <array>
#include <cstdint>
#include <optional>

#include "common/date_time.h"

namespace kt2 {

using TDeviceDateTimeBytes = std::array<uint8_t, 6>;

// True when the six bytes form a valid calendar date and time of day.
bool IsValidDeviceDateTime(const TDeviceDateTimeBytes& bytes);
// nullopt when the bytes are not a valid date-time.
std::optional<TDateTime> DeviceDateTimeToDateTime(const TDeviceDateTimeBytes& bytes);
// Milliseconds are dropped; nullopt for a year outside 2000..2255.
std::optional<TDeviceDateTimeBytes> DateTimeToDeviceDateTime(TDateTime value);

}  // namespace kt2
