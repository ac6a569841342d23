#include "tray/Numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace tray {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}
bool figure(char c) {
    return c >= '0' && c <= '9';
}

// The length of the number that starts at text[from], 0 for none.
std::size_t numberLength(std::string_view text, std::size_t from) {
    std::size_t i = from;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t figures = 0;
    for (; i < text.size() && figure(text[i]); ++i)
        ++figures;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && figure(text[i]); ++i)
            ++figures;
    if (figures == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && figure(text[j])) {
            while (j < text.size() && figure(text[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

} // namespace

std::optional<double> leadingNumber(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size() && blank(text[from]))
        ++from;
    std::size_t length = numberLength(text, from);
    if (length == 0)
        return std::nullopt;
    return std::strtod(std::string(text.substr(from, length)).c_str(), nullptr);
}

std::int32_t leadingWholeNumber(std::string_view text) {
    std::optional<double> number = leadingNumber(text);
    if (!number || std::isnan(*number))
        return 0;
    double whole = std::nearbyint(*number); // the default rounding takes halves to the even one
    if (whole >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(whole);
}

bool isNumeric(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size() && blank(text[from]))
        ++from;
    std::size_t end = from + numberLength(text, from);
    if (end == from)
        return false;
    while (end < text.size() && blank(text[end]))
        ++end;
    return end == text.size();
}

} // namespace tray
