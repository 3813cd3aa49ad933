/*
 * Converts between the meter's six bytes and TDateTime by way of TDateTimeParts. Reading validates
 * the parts before encoding them, while writing only has to check that the year fits its byte.
 */
#include "protocol/device_date_time.h"

namespace kt2 {

namespace {

TDateTimeParts ToParts(const TDeviceDateTimeBytes& b) {
    TDateTimeParts p;
    p.day = b[0];
    p.month = b[1];
    // The year byte is an offset, so 24 gives 2024 and 255 gives 2255, the last year that can be
    // stored.
    p.year = 2000 + b[2];
    p.hour = b[3];
    p.minute = b[4];
    p.second = b[5];
    p.millisecond = 0;
    return p;
}

}  // namespace

bool IsValidDeviceDateTime(const TDeviceDateTimeBytes& bytes) {
    const TDateTimeParts p = ToParts(bytes);
    return IsValidDate(p.year, p.month, p.day) && IsValidTime(p.hour, p.minute, p.second);
}

std::optional<TDateTime> DeviceDateTimeToDateTime(const TDeviceDateTimeBytes& bytes) {
    if (!IsValidDeviceDateTime(bytes)) return std::nullopt;
    return EncodeDateTime(ToParts(bytes));
}

std::optional<TDeviceDateTimeBytes> DateTimeToDeviceDateTime(TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    // Outside this range year - 2000 would wrap in the byte: 2256 would come out as 0, that is
    // 2000.
    if (p.year < 2000 || p.year > 2255) return std::nullopt;
    return TDeviceDateTimeBytes{static_cast<uint8_t>(p.day),    static_cast<uint8_t>(p.month),
                           static_cast<uint8_t>(p.year - 2000), static_cast<uint8_t>(p.hour),
                           static_cast<uint8_t>(p.minute), static_cast<uint8_t>(p.second)};
}

}  // namespace kt2
