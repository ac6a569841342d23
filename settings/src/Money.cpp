/*
 * Scales, rounds and writes out amounts held as a 64-bit count of ten-thousandths. Both division
 * helpers let C++ truncate towards zero, then use the remainder to decide on one more step away
 * from zero. A result that does not fit in 64 bits ends in RuntimeError 6 instead of wrapping.
 */
#include "settings/Money.h"

#include "winglue/RuntimeError.h"

#include <cstdlib>
#include <limits>

namespace settings {

namespace {

// numerator ÷ denominator rounded to a whole number, halves to even or away from zero.
__int128 divideRounded(__int128 numerator, __int128 denominator, bool halfEven) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder == 0)
        return quotient;
    __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    // The sign comes from the numerator because a quotient of 0 has lost it: -3 / 4 truncates to 0
    // and must become -1.
    int direction = numerator < 0 ? -1 : 1;
    if (twice > denominator || (twice == denominator && (!halfEven || quotient % 2 != 0)))
        quotient += direction;
    return quotient;
}

// The same with 64-bit figures, for rounding an amount to fewer decimals.
int64_t divideRounded64(int64_t numerator, int64_t denominator, bool halfEven) {
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    if (remainder == 0)
        return quotient;
    // Doubling cannot overflow here: the remainder is smaller than the step, which is at most
    // 10000.
    int64_t twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > denominator || (twice == denominator && (!halfEven || quotient % 2 != 0)))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// Indexed by the decimals to keep: 2 decimals means steps of 100 units.
constexpr int64_t kPowers[] = {10000, 1000, 100, 10, 1};

} // namespace

void Money::overflow() {
    throw winglue::RuntimeError(6);
}

Money Money::mulDiv(int64_t numerator, int64_t denominator) const {
    // |units × numerator| < 2^126, so the product itself never overflows the 128-bit figure.
    const __int128 result = divideRounded(__int128(m_units) * numerator, denominator, true);
    if (result > std::numeric_limits<int64_t>::max() || result < std::numeric_limits<int64_t>::min())
        overflow();
    return Money(int64_t(result));
}

Money Money::roundHalfEven(int decimals) const {
    int64_t step = kPowers[decimals < 0 ? 0 : decimals > 4 ? 4 : decimals];
    // Rounding up near the limit can leave the range, so the multiplication back is checked.
    return Money(checkedMul(divideRounded64(m_units, step, true), step));
}

Money Money::roundHalfAway(int decimals) const {
    int64_t step = kPowers[decimals < 0 ? 0 : decimals > 4 ? 4 : decimals];
    return Money(checkedMul(divideRounded64(m_units, step, false), step));
}

std::string Money::toString() const {
    // Negating as unsigned also gives the magnitude of INT64_MIN, which has no positive int64_t.
    uint64_t magnitude = m_units < 0 ? uint64_t(0) - uint64_t(m_units) : uint64_t(m_units);
    std::string text = std::to_string(magnitude / Scale);
    uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        // Adding Scale keeps the leading zeros: 50 becomes "10050", then "0050", and trimmed
        // "005".
        std::string digits = std::to_string(fraction + Scale).substr(1);
        while (digits.back() == '0')
            digits.pop_back();
        text += '.' + digits;
    }
    return m_units < 0 ? '-' + text : text;
}

} // namespace settings
