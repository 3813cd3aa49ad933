/*
 * Checks the conversion between calendar fields, day numbers and text. A date is a double that
 * counts days from 30.12.1899, with the time of day as its fraction. The tests go through both
 * directions, rounding to milliseconds, refusal of impossible fields, clamping at the ends of the
 * calendar, and the local clock.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kt2 {
namespace {

// For -1.25 the whole part -1 gives 29.12.1899 and the fraction 0.25 gives 06:00, so the sign
// applies to the day only.
TEST(DateTime, EncodeDecodeTable) {
    struct Case {
        TDateTimeParts parts;
        double value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0, "30.12.1899 00:00:00"},
        {{1899, 12, 31, 12, 0, 0, 0}, 1.5, "31.12.1899 12:00:00"},
        // before the epoch the fraction still counts the time of day forward
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25, "29.12.1899 06:00:00"},
        {{1800, 1, 1, 18, 0, 0, 0}, -36522.75, "01.01.1800 18:00:00"},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0, "01.01.1900 00:00:00"},
        {{1900, 3, 1, 0, 0, 0, 0}, 61.0, "01.03.1900 00:00:00"},  // 1900 is not a leap year
        {{2000, 2, 29, 0, 0, 0, 0}, 36585.0, "29.02.2000 00:00:00"},
        {{2024, 2, 29, 12, 0, 0, 0}, 45351.5, "29.02.2024 12:00:00"},
        {{2024, 2, 29, 23, 59, 59, 0}, 45351.0 + 86399.0 / 86400.0, "29.02.2024 23:59:59"},
        {{1, 1, 1, 0, 0, 0, 0}, -693593.0, "01.01.0001 00:00:00"},
        {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0, "31.12.9999 00:00:00"},
    };
    for (const auto& c : cases) {
        const auto encoded = EncodeDateTime(c.parts);
        ASSERT_TRUE(encoded) << c.text;
        // The tolerance of 1e-9 day is about 0.09 ms, well below the millisecond resolution.
        EXPECT_NEAR(*encoded, c.value, 1e-9) << c.text;
        const TDateTimeParts d = DecodeDateTime(c.value);
        EXPECT_EQ(d.year, c.parts.year) << c.text;
        EXPECT_EQ(d.month, c.parts.month) << c.text;
        EXPECT_EQ(d.day, c.parts.day) << c.text;
        EXPECT_EQ(d.hour, c.parts.hour) << c.text;
        EXPECT_EQ(d.minute, c.parts.minute) << c.text;
        EXPECT_EQ(d.second, c.parts.second) << c.text;
        EXPECT_EQ(DateTimeToStr(c.value), c.text);
    }
    EXPECT_EQ(DateToStr(45351.5), "29.02.2024");
    EXPECT_EQ(TimeToStr(45351.5), "12:00:00");
}

TEST(DateTime, MillisecondsRoundAndCarryIntoTheNextDay) {
    const TDateTimeParts p = DecodeDateTime(45351.0 + 1234.0 / 86400000.0);
    EXPECT_EQ(p.second, 1);
    EXPECT_EQ(p.millisecond, 234);
    // 1e-10 day is under 9 microseconds, so the time rounds to a full 24 hours and must move on to
    // the next date instead of showing 24:00:00. The next line checks the same carry before the
    // epoch, from 29.12 to 30.12.
    EXPECT_EQ(DateTimeToStr(1.0 - 1e-10), "31.12.1899 00:00:00");
    EXPECT_EQ(DateTimeToStr(-1.0 - (1.0 - 1e-10)), "30.12.1899 00:00:00");
    const auto withMs = EncodeDateTime({2023, 5, 6, 7, 8, 9, 999});
    ASSERT_TRUE(withMs);
    EXPECT_EQ(DecodeDateTime(*withMs).millisecond, 999);
}

TEST(DateTime, InvalidDatesAndTimes) {
    // Fields left out of a row are zero, so each row breaks one limit. 1900 and 2100 are not leap
    // years because they divide by 100 but not by 400, unlike 2000 below.
    const std::vector<TDateTimeParts> bad = {
        {1900, 2, 29}, {2023, 2, 29}, {2100, 2, 29}, {2023, 4, 31}, {2023, 13, 1}, {2023, 0, 1},
        {2023, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {2023, 1, 1, 24}, {2023, 1, 1, 0, 60},
        {2023, 1, 1, 0, 0, 60}, {2023, 1, 1, 0, 0, 0, 1000}, {2023, 1, 1, -1},
    };
    for (const auto& p : bad)
        EXPECT_FALSE(EncodeDateTime(p)) << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":"
                                        << p.minute << ":" << p.second << "." << p.millisecond;
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_TRUE(IsValidDate(2024, 2, 29));
    // Values from outside beyond the calendar are held at its ends, never converted out of range.
    EXPECT_EQ(DateTimeToStr(1e300), "31.12.9999 23:59:59");
    EXPECT_EQ(DateTimeToStr(-1e300), "01.01.0001 00:00:00");
    // 3e6 lies past 2958465, the day number of 31.12.9999, so the last second of that day is
    // returned.
    EXPECT_EQ(DateTimeToStr(3e6), "31.12.9999 23:59:59");
}

TEST(DateTime, NowIsLocalTimeOfToday) {
    const TDateTime now = Now();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below. Seconds are capped at
    // 59 because a leap second may give 60, which EncodeDateTime refuses.
    localtime_r(&t, &local);
    const TDateTimeParts p = DecodeDateTime(now);
    // The minute may turn between the two readings: compare the date and allow one minute.
    const auto expected = EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                          local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 0});
    ASSERT_TRUE(expected);
    // Comparing day numbers instead of separate fields keeps the tolerance valid when midnight
    // falls between the two readings.
    EXPECT_NEAR(now, *expected, 60.0 / 86400.0);
    EXPECT_GE(p.year, 2020);
}

}  // namespace
}  // namespace kt2
