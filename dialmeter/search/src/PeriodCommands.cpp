#include "search/PeriodCommands.h"

#include "logformat/DateFormat.h"
#include "sessionstore/StoreLock.h"
#include "sessionstore/StoreReader.h"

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
    // A missing store is made empty under its lock, never through a link left in its place; a
    // store that is no regular file (a FIFO, a directory) is an error rather than a wait.
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(store, error)))
        sessionstore::createStoreIfMissing(store.parent_path());
    sessionstore::StoreReader reader(store);
    std::string_view first;
    if (!reader.next(first) || first.empty())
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
