#pragma once

#include "logformat/Calendar.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace search {

using logformat::Date;

// The two dates of the Cost page: the search covers DTFrom to DTTo, both included.
struct Period {
    Date from;
    Date to;
    bool operator==(const Period&) const = default;
};

Period todayPeriod(Date today);
Period yesterdayPeriod(Date today);
// The week that holds today, starting on the locale's first day of the week.
Period thisWeekPeriod(Date today, std::chrono::weekday firstDayOfWeek);
Period currentMonthPeriod(Date today);
// The month before the month of the current end date (not of today), so that repeating the
// command steps back one month each time.
Period previousMonthPeriod(Date currentTo);
// From the date of the store's first line to today. A missing store is created empty; an empty
// store, or a first line whose date cannot be read, gives today to today.
Period allMonthsPeriod(Date today, const std::filesystem::path& store, std::string_view dateFormat);

// The Startup menu choices and their [General] StartUp values.
enum class StartupChoice { None, Today, ThisWeek, CurrentMonth, AllMonths };
// "Today", "ThisWeek", "CurrentMonth", "AllMonths"; compared exactly, anything else is None.
StartupChoice startupChoiceFromText(std::string_view value);
std::string_view startupChoiceText(StartupChoice choice);

} // namespace search
