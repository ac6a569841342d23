#include "settings/Money.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A decimal number as read from text: its significant figures and a power of ten.
struct DecimalText {
    bool negative = false;
    std::string figures;  // without leading zeros; empty for zero
    int64_t exponent = 0; // value = figures × 10^exponent
};

// Reads the longest decimal number at the start of text: optional sign, figures with at most one
// ".", and an exponent ("e" or "E", optional sign, figures) when figures follow the letter, the
// way the classic Val reads "1e2" as 100. Returns the length read, 0 when there is no number.
size_t scanNumber(std::string_view text, DecimalText& out) {
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        out.negative = text[pos++] == '-';
    bool anyFigure = false;
    bool seenPoint = false;
    int64_t pointShift = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (isDigit(c)) {
            anyFigure = true;
            if (!out.figures.empty() || c != '0')
                out.figures += c;
            if (seenPoint)
                ++pointShift;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyFigure)
        return 0;
    int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t at = pos + 1;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negativeExponent = text[at++] == '-';
        if (at < text.size() && isDigit(text[at])) {
            for (; at < text.size() && isDigit(text[at]); ++at)
                exponent = std::min<int64_t>(exponent * 10 + (text[at] - '0'), 1000000);
            if (negativeExponent)
                exponent = -exponent;
            pos = at;
        }
    }
    out.exponent = exponent - pointShift;
    return pos;
}

// The number in ten-thousandths, rounded halves to even; RuntimeError 6 beyond Money's range.
Money toMoney(const DecimalText& number) {
    if (number.figures.empty())
        return Money();
    const int64_t shift = number.exponent + 4; // places to move the point for ten-thousandths
    const int64_t length = int64_t(number.figures.size());
    if (length + shift > 19)
        throw winglue::RuntimeError(6);
    std::string whole;
    bool roundUp = false;
    if (shift >= 0) {
        whole = number.figures + std::string(size_t(shift), '0');
    } else {
        const int64_t kept = length + shift; // figures before the point
        if (kept < 0)
            return Money(); // below half a ten-thousandth
        whole = number.figures.substr(0, size_t(kept));
        const std::string dropped = number.figures.substr(size_t(kept));
        if (dropped[0] > '5') {
            roundUp = true;
        } else if (dropped[0] == '5') {
            bool above = dropped.find_first_not_of('0', 1) != std::string::npos;
            bool odd = !whole.empty() && (whole.back() - '0') % 2 != 0;
            roundUp = above || odd;
        }
    }
    unsigned __int128 units = 0;
    for (char c : whole)
        units = units * 10 + unsigned(c - '0');
    if (roundUp)
        ++units;
    if (units > static_cast<unsigned __int128>(INT64_MAX))
        throw winglue::RuntimeError(6);
    int64_t signedUnits = int64_t(units);
    return Money::fromUnits(number.negative ? -signedUnits : signedUnits);
}

} // namespace

std::optional<Money> Money::parse(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && isBlank(text[last - 1]))
        --last;
    text = text.substr(first, last - first);
    DecimalText number;
    if (text.empty() || scanNumber(text, number) != text.size())
        return std::nullopt;
    return toMoney(number);
}

Money Money::parseLenient(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    DecimalText number;
    if (scanNumber(text.substr(first), number) == 0)
        return Money();
    return toMoney(number);
}

} // namespace engine
