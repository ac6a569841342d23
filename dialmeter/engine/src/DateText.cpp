#include "engine/DateText.h"

namespace engine {

namespace {

std::string figures(int value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

} // namespace

std::string formatShortDate(logformat::Date date, const LocaleConventions& locale) {
    const auto parts = logformat::ymd(date);
    const int day = int(unsigned(parts.day()));
    const int month = int(unsigned(parts.month()));
    const int year = int(parts.year());
    const std::string& pattern = locale.shortDateFormat;

    std::string text;
    for (size_t at = 0; at < pattern.size();) {
        char c = pattern[at];
        if (c == '\'') {
            size_t close = pattern.find('\'', at + 1);
            if (close == at + 1)
                text += '\''; // '' is a quote
            else
                text += pattern.substr(at + 1, close == std::string::npos ? close : close - at - 1);
            at = close == std::string::npos ? pattern.size() : close + 1;
            continue;
        }
        size_t run = 1;
        while (at + run < pattern.size() && pattern[at + run] == c)
            ++run;
        if (c == 'd')
            text += figures(day, run == 1 ? 1 : 2);
        else if (c == 'M')
            text += figures(month, run == 1 ? 1 : 2);
        else if (c == 'y')
            text += run <= 2 ? figures(((year % 100) + 100) % 100, 2) : figures(year, 4);
        else
            text.append(run, c);
        at += run;
    }
    return text;
}

} // namespace engine
