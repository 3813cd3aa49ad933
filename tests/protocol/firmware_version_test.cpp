/*
 * Checks firmware versions and the six-byte device date. A version goes from text to a 16-bit
 * value, whose parts are then read, formatted and compared, and a further check sets it against a
 * minimum and words the outcome. Dates are converted in both directions, and those that are
 * impossible or out of range give no value.
 */
#include "protocol/firmware_version.h"

#include <gtest/gtest.h>

#include "protocol/device_date_time.h"

namespace kt2 {
namespace {

TEST(FirmwareVersion, ParseFormatCompare) {
    // The dot may be missing if all four digits are there: "1000" is 10.00, while "10" fails.
    // "1O.00" and "10.O0" hold a letter O in place of a zero.
    const struct {
        const char* text;
        bool ok;
        uint8_t major, minor;
    } cases[] = {{"10.00", true, 10, 0},  {"22.35", true, 22, 35}, {"09.95", true, 9, 95},
                 {"1000", true, 10, 0},   {"1O.00", false, 0, 0},  {"10.O0", false, 0, 0},
                 {"", false, 0, 0},       {"10", false, 0, 0},     {"AB.CD", false, 0, 0}};
    for (const auto& c : cases) {
        // Starts from a value that matches none of the cases, so a parse that reports success
        // without storing a result is caught.
        TFirmwareVersion v = 0xFFFF;
        EXPECT_EQ(ParseVersion(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(VersionMajor(v), c.major) << c.text;
            EXPECT_EQ(VersionMinor(v), c.minor) << c.text;
        }
    }
    EXPECT_EQ(MakeVersion(10, 0), 0x000A);  // major in the low byte
    EXPECT_EQ(FormatVersion(MakeVersion(10, 0)), "10.00");
    EXPECT_EQ(FormatVersion(MakeVersion(7, 5)), "07.05");
    // Compared by parts, not as the 16-bit value (10.99 has the larger high byte).
    EXPECT_EQ(CompareVersions(MakeVersion(10, 99), MakeVersion(11, 0)), -1);
    EXPECT_EQ(CompareVersions(MakeVersion(11, 0), MakeVersion(10, 99)), 1);
    EXPECT_EQ(CompareVersions(MakeVersion(14, 97), MakeVersion(14, 97)), 0);
    EXPECT_EQ(CompareVersions(MakeVersion(14, 96), MakeVersion(14, 97)), -1);
}

TEST(FirmwareVersion, CheckAgainstTheMinimum) {
    // The two refusals differ: 09.95 is readable but below 10.00, while an unreadable string is
    // quoted back as received.
    const struct {
        const char* text;
        bool ok;
        const char* message;
    } cases[] = {
        {"09.95", false, "Версия ВПО прибора: 09.95. Минимально допустимая версия: 10.00"},
        {"10.00", true, "Работа с ВПО v10.00 разрешена"},
        {"22.92", true, "Работа с ВПО v22.92 разрешена"},
        {"1O.00", false,
         "Не удалось идентифицировать и проверить версию ВПО прибора. Получена строка версии: \"1O.00\""},
    };
    for (const auto& c : cases) {
        TFirmwareVersion v = 0;
        std::string message;
        EXPECT_EQ(CheckFirmwareVersion(c.text, v, message), c.ok) << c.text;
        EXPECT_EQ(message, c.message);
    }
}

TEST(DeviceDateTime, Conversions) {
    // The order is day, month, year counted from 2000, hour, minute, second. 29 February is valid
    // here because 2024 is a leap year.
    const TDeviceDateTimeBytes bytes = {29, 2, 24, 23, 59, 58};
    const auto value = DeviceDateTimeToDateTime(bytes);
    ASSERT_TRUE(value.has_value());
    const TDateTimeParts p = DecodeDateTime(*value);
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 58);
    EXPECT_EQ(DateTimeToDeviceDateTime(*value), bytes);

    // Apart from the all-zero date, each entry breaks one rule: 2023 has no 29 February, April has
    // 30 days, and month 13, hour 24, minute 60 and second 60 are one too high.
    for (const TDeviceDateTimeBytes& bad : {TDeviceDateTimeBytes{29, 2, 23, 0, 0, 0}, TDeviceDateTimeBytes{0, 0, 0, 0, 0, 0},
                                       TDeviceDateTimeBytes{31, 4, 20, 0, 0, 0}, TDeviceDateTimeBytes{1, 13, 20, 0, 0, 0},
                                       TDeviceDateTimeBytes{1, 1, 20, 24, 0, 0}, TDeviceDateTimeBytes{1, 1, 20, 0, 60, 0},
                                       TDeviceDateTimeBytes{1, 1, 20, 0, 0, 60}}) {
        EXPECT_FALSE(IsValidDeviceDateTime(bad));
        EXPECT_FALSE(DeviceDateTimeToDateTime(bad).has_value());
    }
    // The year byte may use its full range, so 255 means 2255.
    EXPECT_TRUE(IsValidDeviceDateTime({31, 12, 255, 23, 59, 59}));

    // 1999 is a proper date, so EncodeDateTime gives a value to dereference, but it lies before
    // 2000, the lowest year the byte can hold.
    TDateTimeParts early;
    early.year = 1999;
    early.month = 12;
    early.day = 31;
    EXPECT_FALSE(DateTimeToDeviceDateTime(*EncodeDateTime(early)).has_value());
}

}  // namespace
}  // namespace kt2
