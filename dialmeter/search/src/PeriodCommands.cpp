#include "search/PeriodCommands.h"

#include "logformat/DateFormat.h"

#include <fstream>
#include <string>

namespace search {

using namespace std::chrono;

namespace {

Date firstOfMonth(year y, month m) {
    return Date{y / m / day{1}};
}

Date lastOfMonth(year y, month m) {
    return Date{y / m / day{unsigned(logformat::daysInMonth(int(unsigned(m)), int(y)))}};
}

} // namespace

Period todayPeriod(Date today) {
    return {today, today};
}

Period yesterdayPeriod(Date today) {
    return {today - days{1}, today - days{1}};
}

Period thisWeekPeriod(Date today, weekday firstDayOfWeek) {
    // Days since the first day of the week: 0 on that day, up to 6.
    days sinceFirst = weekday{today} - firstDayOfWeek;
    Date start = today - sinceFirst;
    return {start, start + days{6}};
}

Period currentMonthPeriod(Date today) {
    year_month_day ymd{today};
    return {firstOfMonth(ymd.year(), ymd.month()), lastOfMonth(ymd.year(), ymd.month())};
}

Period previousMonthPeriod(Date currentTo) {
    year_month_day ymd{currentTo};
    year_month previous = ymd.year() / ymd.month() - months{1};
    return {firstOfMonth(previous.year(), previous.month()), lastOfMonth(previous.year(), previous.month())};
}

Period allMonthsPeriod(Date today, const std::filesystem::path& store, std::string_view dateFormat) {
    if (!std::filesystem::exists(store))
        std::ofstream{store, std::ios::binary};
    std::ifstream in{store, std::ios::binary};
    std::string first;
    std::getline(in, first);
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    if (first.empty())
        return {today, today};
    // The date text runs to the first blank whatever the pattern's length; a store whose first
    // line holds no readable date falls back to today rather than failing the command.
    std::optional<Date> start = logformat::DateFormat(dateFormat).read(first.substr(0, first.find(' ')));
    return {start.value_or(today), today};
}

StartupChoice startupChoiceFromText(std::string_view value) {
    if (value == "Today")
        return StartupChoice::Today;
    if (value == "ThisWeek")
        return StartupChoice::ThisWeek;
    if (value == "CurrentMonth")
        return StartupChoice::CurrentMonth;
    if (value == "AllMonths")
        return StartupChoice::AllMonths;
    return StartupChoice::None;
}

std::string_view startupChoiceText(StartupChoice choice) {
    switch (choice) {
    case StartupChoice::Today:
        return "Today";
    case StartupChoice::ThisWeek:
        return "ThisWeek";
    case StartupChoice::CurrentMonth:
        return "CurrentMonth";
    case StartupChoice::AllMonths:
        return "AllMonths";
    case StartupChoice::None:
        break;
    }
    return "";
}

} // namespace search
