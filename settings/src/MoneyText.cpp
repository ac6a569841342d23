#include "settings/Money.h"
#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"
#include "winglue/Text.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace settings {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as read from text: its significant figures and a power of ten.
struct DecimalText {
    bool negative = false;
    std::string figures;  // without leading zeros; empty for zero
    int64_t exponent = 0; // value = figures × 10^exponent
};

// Reads the decimal number at the start of text, of the shared number shape (the way the classic
// Val reads "1e2" as 100). Returns the length read, 0 when there is no number.
size_t scanNumber(std::string_view text, DecimalText& out) {
    const size_t length = winglue::numberLength(text);
    if (length == 0)
        return 0;
    size_t pos = 0;
    if (text[pos] == '+' || text[pos] == '-')
        out.negative = text[pos++] == '-';
    bool seenPoint = false;
    int64_t pointShift = 0;
    for (; pos < length && (isDigit(text[pos]) || text[pos] == '.'); ++pos) {
        if (text[pos] == '.') {
            seenPoint = true;
            continue;
        }
        if (!out.figures.empty() || text[pos] != '0')
            out.figures += text[pos];
        if (seenPoint)
            ++pointShift;
    }
    int64_t exponent = 0;
    if (pos < length) { // the letter, an optional sign and figures
        const bool negativeExponent = text[++pos] == '-';
        if (!isDigit(text[pos]))
            ++pos;
        for (; pos < length; ++pos)
            exponent = std::min<int64_t>(exponent * 10 + (text[pos] - '0'), 1000000);
        if (negativeExponent)
            exponent = -exponent;
    }
    out.exponent = exponent - pointShift;
    return length;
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
    text = winglue::trimBlanks(text);
    DecimalText number;
    if (text.empty() || scanNumber(text, number) != text.size())
        return std::nullopt;
    return toMoney(number);
}

Money Money::parseLenient(std::string_view text) {
    DecimalText number;
    if (scanNumber(winglue::trimStart(text, winglue::Blanks), number) == 0)
        return Money();
    return toMoney(number);
}

} // namespace settings
