#pragma once

#include <chrono>
#include <optional>

namespace logformat {

// A calendar date is a whole day number, so the difference of two dates is a number of days.
using Date = std::chrono::sys_days;
// A clock time of one day, to the second: 0 to 86399 seconds after midnight.
using TimeOfDay = std::chrono::seconds;

constexpr Date makeDate(int year, unsigned month, unsigned day) {
    return Date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
}
// The date when year, month and day name a real day, otherwise nothing.
std::optional<Date> validDate(int year, int month, int day);

constexpr TimeOfDay makeTime(int hours, int minutes, int seconds) {
    return TimeOfDay{hours * 3600 + minutes * 60 + seconds};
}

constexpr std::chrono::year_month_day ymd(Date date) {
    return std::chrono::year_month_day{date};
}

// Days of a month by the Gregorian rule; month must be 1 to 12.
int daysInMonth(int month, int year);

struct LocalDateTime {
    Date date;
    TimeOfDay time;
};

// Today and the time of day, in local time. The programs use SystemClock; tests set a testsupport::FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    Date today() const { return now().date; }
};

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

} // namespace logformat
