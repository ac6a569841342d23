#pragma once

#include "engine/LocaleConventions.h"
#include "engine/Tariff.h"
#include "logformat/Calendar.h"
#include "settings/Money.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Weekdays are numbered Sunday = 1 to Saturday = 7 whatever the locale's first day of the week.
unsigned weekdayNumber(Date date);
// User-interface texts 101 ("Sunday") to 107 ("Saturday"), English or Indonesian; "" for any other
// number.
std::string_view weekdayText(int textNumber, UiLanguage language);

// The date as the holiday list writes it: "dd/mm/yyyy" with the given separator.
std::string holidayText(Date date, std::string_view dateSeparator);

// The day category of a date, first rule that applies: a Sunday (when a Sunday band exists) is
// "Sunday", or "Holiday" when optHoliday0 is off; a listed holiday is "Holiday", or "Special Day"
// when it is also a special weekday and optSpcDay0 is off; a special weekday is "Special Day";
// then "Default"; "" when no category applies.
DayKind classifyDay(const Tariff& tariff, Date date, const LocaleConventions& locale);
std::string_view DayCategory(const Tariff& tariff, Date date, const LocaleConventions& locale);

// Cost per second of the band of the category that contains the time; of several such bands the
// last in the fee list wins. 0 when none does or the category is not one of the four.
settings::Money BandRate(const Tariff& tariff, DayKind category, TimeOfDay time);
settings::Money BandRate(const Tariff& tariff, std::string_view category, TimeOfDay time);
// The band BandRate takes its cost from, or null.
const FeeBand* RateBand(const Tariff& tariff, DayKind category, TimeOfDay time);

// Whole seconds from start to end, once across midnight when end is earlier (0 to 86399).
int64_t SecondsBetween(TimeOfDay start, TimeOfDay end);

// "hh:mm:ss", hours taking more figures when they reach 100.
std::string FormatHMS(int64_t seconds);

} // namespace engine
