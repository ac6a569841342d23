#include "logformat/Calendar.h"

#include <ctime>

namespace logformat {

std::optional<Date> validDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    std::chrono::year_month_day value{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                      std::chrono::day{unsigned(day)}};
    if (!value.ok())
        return std::nullopt;
    return Date{value};
}

int daysInMonth(int month, int year) {
    if (month == 2) {
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    if (month <= 7)
        return month % 2 == 1 ? 31 : 30;
    return month % 2 == 0 ? 31 : 30;
}

LocalDateTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {makeDate(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)),
            makeTime(local.tm_hour, local.tm_min, local.tm_sec)};
}

} // namespace logformat
