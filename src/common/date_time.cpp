/*
 * Converts between calendar parts and a day count held in a double. Encoding checks the parts,
 * counts whole days in integers and adds the time as a fraction; decoding splits the two again and
 * runs the same calendar formulas backwards. The text functions decode first, so they share its
 * range limits and its rounding to milliseconds. The calendar helpers count from 1970-01-01, and
 * kEpochShift moves that count to 30.12.1899.
 */
#include "common/date_time.h"

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kt2 {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as months 10 and 11 of the previous year, so a leap day comes
    // last in a year that starts in March.
    y -= m <= 2;
    // The quotient must round down for negative years too, while C++ division rounds toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // (153 * n + 2) / 5 is the number of days before month n counted from March: 0, 31, 61 for
    // March, April, May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing: day 1460 is the 29 February that ends year 3, where
    // a plain 1460 / 365 would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The value is -25569, so 1970-01-01 encodes as 25569.
const int64_t kEpochShift = DaysFromCivil(1899, 12, 30);  // 1970-01-01 minus 1899-12-30, negated

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    // The month is checked before DaysInMonth uses it as an array index.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
           millisecond < 1000;
}

// Before 30.12.1899 the value is negative and the fraction still counts the time of day forward:
// -1.25 is 29.12.1899 06:00.
std::optional<TDateTime> EncodeDateTime(const TDateTimeParts& p) {
    if (!IsValidDate(p.year, p.month, p.day) || !IsValidTime(p.hour, p.minute, p.second, p.millisecond))
        return std::nullopt;
    const auto days = static_cast<double>(DaysFromCivil(p.year, p.month, p.day) - kEpochShift);
    const double time = static_cast<double>(((p.hour * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond) /
                        static_cast<double>(kMsPerDay);
    return days >= 0 ? days + time : days - time;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
    TDateTimeParts parts;
    if (!std::isfinite(value)) return parts;
    // Values from a meter or a file may lie outside 01.01.0001 .. 31.12.9999: held at those days.
    constexpr double kFirstDay = -693593.0, kLastDay = 2958465.99999999;
    // The upper limit is under a millisecond before midnight and rounds to 23:59:59.999, so the
    // carry below cannot reach year 10000.
    value = std::clamp(value, kFirstDay, kLastDay);
    // Truncation goes toward zero, so -1.25 gives day -1 and 06:00; -0.25 and 0.25 both decode as
    // 30.12.1899 06:00.
    int64_t days = static_cast<int64_t>(std::trunc(value));
    int64_t ms = std::llround(std::fabs(value - static_cast<double>(days)) * static_cast<double>(kMsPerDay));
    if (ms >= kMsPerDay) {  // rounded up to midnight: the next day
        ms -= kMsPerDay;
        ++days;
    }
    CivilFromDays(days + kEpochShift, parts.year, parts.month, parts.day);
    parts.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    parts.second = static_cast<int>(ms % 60);
    ms /= 60;
    parts.minute = static_cast<int>(ms % 60);
    parts.hour = static_cast<int>(ms / 60);
    return parts;
}

std::string DateToStr(TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
    return buf;
}

std::string TimeToStr(TDateTime value) {
    const TDateTimeParts p = DecodeDateTime(value);
    // Milliseconds are dropped, not rounded: 23:59:59.999 shows as 23:59:59.
    return TwoDigits(p.hour) + ":" + TwoDigits(p.minute) + ":" + TwoDigits(p.second);
}

std::string DateTimeToStr(TDateTime value) { return DateToStr(value) + " " + TimeToStr(value); }

TDateTime Now() {
    using namespace std::chrono;
    // Seconds and milliseconds come from one clock reading, so they belong to the same moment.
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    TDateTimeParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
    // The remainder is negative for a clock before 1970.
    p.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return EncodeDateTime(p).value_or(0.0);
}

}  // namespace kt2
