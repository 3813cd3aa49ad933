#pragma once
// TDateTime: days since 30.12.1899 as a double, the fraction is the time of day.

#include <cstdint>
#include <optional>
#include <string>

namespace kt2 {

using TDateTime = double;

struct TDateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond = 0);
// nullopt for an invalid date or time.
std::optional<TDateTime> EncodeDateTime(const TDateTimeParts& parts);
TDateTimeParts DecodeDateTime(TDateTime value);
// "dd.mm.yyyy hh:nn:ss"
std::string DateTimeToStr(TDateTime value);
// "dd.mm.yyyy"
std::string DateToStr(TDateTime value);
// "hh:nn:ss"
std::string TimeToStr(TDateTime value);
// The local time of the PC.
TDateTime Now();

}  // namespace kt2
