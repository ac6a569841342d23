#include "engine/DayCategory.h"

#include <cstdio>

namespace engine {

using settings::Money;

namespace {

constexpr std::string_view kEnglishWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
constexpr std::string_view kIndonesianWeekdays[] = {"Minggu", "Senin", "Selasa", "Rabu",
                                                    "Kamis",  "Jumat", "Sabtu"};

constexpr int64_t kDaySeconds = 86400;

void appendTwoFigures(std::string& text, unsigned value) {
    text += char('0' + value / 10 % 10);
    text += char('0' + value % 10);
}

bool bandContains(const FeeBand& band, TimeOfDay time) {
    if (band.from < band.to)
        return band.from <= time && time <= band.to;
    constexpr TimeOfDay lastSecond{kDaySeconds - 1};
    return (band.from <= time && time <= lastSecond) || (TimeOfDay{0} <= time && time <= band.to);
}

} // namespace

unsigned weekdayNumber(Date date) {
    return std::chrono::weekday{date}.c_encoding() + 1;
}

std::string_view weekdayText(int textNumber, UiLanguage language) {
    if (textNumber < 101 || textNumber > 107)
        return {};
    const auto& names = language == UiLanguage::Indonesian ? kIndonesianWeekdays : kEnglishWeekdays;
    return names[textNumber - 101];
}

std::string holidayText(Date date, std::string_view dateSeparator) {
    auto parts = logformat::ymd(date);
    std::string text;
    text.reserve(10 + 2 * dateSeparator.size());
    appendTwoFigures(text, unsigned(parts.day()));
    text += dateSeparator;
    appendTwoFigures(text, unsigned(parts.month()));
    text += dateSeparator;
    int year = int(parts.year());
    char figures[16];
    std::snprintf(figures, sizeof figures, year < 0 ? "-%04d" : "%04d", year < 0 ? -year : year);
    text += figures;
    return text;
}

DayKind classifyDay(const Tariff& tariff, Date date, const LocaleConventions& locale) {
    unsigned weekday = weekdayNumber(date);
    if (weekday == 1 && tariff.hasCategory(DayKind::Sunday))
        return tariff.optHoliday0() ? DayKind::Sunday : DayKind::Holiday;
    if (tariff.hasCategory(DayKind::Holiday) && tariff.isHoliday(date)) {
        if (tariff.isSpecialDay(weekday, locale.language))
            return tariff.optSpcDay0() ? DayKind::Holiday : DayKind::SpecialDay;
        return DayKind::Holiday;
    }
    if (tariff.hasCategory(DayKind::SpecialDay) && tariff.isSpecialDay(weekday, locale.language))
        return DayKind::SpecialDay;
    if (tariff.hasCategory(DayKind::Default))
        return DayKind::Default;
    return DayKind::None;
}

std::string_view DayCategory(const Tariff& tariff, Date date, const LocaleConventions& locale) {
    return categoryText(classifyDay(tariff, date, locale));
}

const FeeBand* RateBand(const Tariff& tariff, DayKind category, TimeOfDay time) {
    if (category == DayKind::None)
        return nullptr;
    const auto& bands = tariff.bands(category);
    // The last matching band wins, so look from the end.
    for (auto band = bands.rbegin(); band != bands.rend(); ++band) {
        if (band->readable && bandContains(*band, time))
            return &*band;
    }
    return nullptr;
}

Money BandRate(const Tariff& tariff, DayKind category, TimeOfDay time) {
    const FeeBand* band = RateBand(tariff, category, time);
    return band ? band->cost : Money();
}

Money BandRate(const Tariff& tariff, std::string_view category, TimeOfDay time) {
    return BandRate(tariff, categoryFromText(category), time);
}

int64_t SecondsBetween(TimeOfDay start, TimeOfDay end) {
    int64_t s1 = start.count();
    int64_t s2 = end.count();
    return s1 > s2 ? s2 + kDaySeconds - s1 : s2 - s1;
}

std::string FormatHMS(int64_t seconds) {
    if (seconds < 0) {
        std::string negative = "-";
        negative += FormatHMS(-seconds);
        return negative;
    }
    int64_t hours = seconds / 3600;
    int64_t minutes = (seconds - hours * 3600) / 60;
    int64_t rest = seconds - (minutes * 60 + hours * 3600);
    std::string text = std::to_string(hours);
    if (text.size() < 2)
        text.insert(text.begin(), '0');
    text += ':';
    appendTwoFigures(text, unsigned(minutes));
    text += ':';
    appendTwoFigures(text, unsigned(rest));
    return text;
}

} // namespace engine
