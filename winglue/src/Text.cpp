/*
 * Trims and compares text byte by byte. Letter case covers just A to Z, whatever the locale, so
 * other bytes, such as those of UTF-8 letters, have to match exactly.
 */
#include "winglue/Text.h"

#include <algorithm>

namespace winglue {

static char lowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trimAny(std::string_view text, std::string_view chars) {
    size_t first = text.find_first_not_of(chars);
    if (first == std::string_view::npos)
        return {};
    // For "  ab " first is 2 and the last match is 3, giving a length of 2.
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

std::string_view trimStart(std::string_view text, std::string_view chars) {
    // Without the min, text made up of chars alone would pass npos to substr, which throws.
    return text.substr(std::min(text.find_first_not_of(chars), text.size()));
}

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerChar);
    return result;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerChar(x) == lowerChar(y); });
}

bool lessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII on every platform.
        return static_cast<unsigned char>(lowerChar(x)) < static_cast<unsigned char>(lowerChar(y));
    });
}

} // namespace winglue
