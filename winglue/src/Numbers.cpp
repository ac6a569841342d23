#include "winglue/Numbers.h"

#include "winglue/Text.h"

namespace winglue {

namespace {

bool figure(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::size_t numberLength(std::string_view text) {
    std::size_t i = 0;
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
    return i;
}

bool isNumeric(std::string_view text) {
    text = trimBlanks(text);
    return !text.empty() && numberLength(text) == text.size();
}

} // namespace winglue
