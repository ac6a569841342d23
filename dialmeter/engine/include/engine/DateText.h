#pragma once

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"

#include <string>

namespace engine {

// The date in the locale's short date form: "d" and "dd" the day, "M" and "MM" the month, "yy"
// and "yyyy" the year (a single "y" as "yy", "yyy" as "yyyy"); longer runs of "d" or "M" write
// the two-figure number; text in single quotes and every other character is written as it
// stands.
std::string formatShortDate(logformat::Date date, const LocaleConventions& locale);

} // namespace engine
