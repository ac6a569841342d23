/*
 * Reads numbers from the front of text and brings them into fixed integer ranges without signed
 * overflow. numberLength holds the grammar for decimals: isNumeric asks whether it covers the
 * whole trimmed text, and leadingNumber converts just the stretch it measured. Whole numbers take
 * a separate path that keeps sign, magnitude and overflow apart, so a caller can choose wrapping
 * or a range check afterwards.
 */
#include "winglue/Numbers.h"

#include "winglue/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace winglue {

namespace {

bool figure(char c) {
    return c >= '0' && c <= '9';
}

bool exponentLetter(char c, ExponentLetters letters) {
    return c == 'e' || c == 'E' || (letters == ExponentLetters::EOrD && (c == 'd' || c == 'D'));
}

} // namespace

std::size_t numberLength(std::string_view text, ExponentLetters letters) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t figures = 0;
    for (; i < text.size() && figure(text[i]); ++i)
        ++figures;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && figure(text[i]); ++i)
            ++figures;
    // One digit on either side of the point is enough: "5." and ".5" count, "." and "-" do not.
    if (figures == 0)
        return 0;
    // The exponent counts only once a digit follows it: "2e+3" has length 4, but "2e+" has length
    // 1.
    if (i < text.size() && exponentLetter(text[i], letters)) {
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

std::optional<double> leadingNumber(std::string_view text, OutOfRange outOfRange) {
    text = trimBlanks(text);
    const std::size_t end = numberLength(text);
    if (end == 0)
        return std::nullopt;
    // from_chars accepts no leading plus, so the sign is skipped here and put back on return.
    const bool negative = text[0] == '-';
    const std::size_t start = (negative || text[0] == '+') ? 1 : 0;
    double value = 0;
    if (std::from_chars(text.data() + start, text.data() + end, value).ec == std::errc::result_out_of_range) {
        if (outOfRange == OutOfRange::Refuse)
            return std::nullopt;
        // from_chars leaves value untouched when out of range, so the exponent's sign picks the
        // result: "1e999" gives infinity, "1e-999" gives zero.
        const std::size_t exponent = text.substr(0, end).find_first_of("eE");
        value = exponent != std::string_view::npos && text[exponent + 1] != '-' ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

std::int32_t roundedWhole(double number) {
    if (std::isnan(number))
        return 0;
    const double whole = std::nearbyint(number); // the default rounding takes halves to the even one
    // Clamping comes before the cast, which is undefined for a double outside the target range.
    if (whole >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(whole);
}

std::int32_t leadingNumberRounded(std::string_view text) {
    return roundedWhole(leadingNumber(text).value_or(0));
}

std::int32_t WholeNumber::wrapped32() const {
    const auto low = std::uint32_t(magnitude);
    // Negating the unsigned value wraps without overflow: minus 4294967295 becomes 1.
    return std::int32_t(negative ? 0u - low : low);
}

std::optional<std::int64_t> WholeNumber::fitting(int bits) const {
    const std::uint64_t most = std::uint64_t(1) << (bits - 1); // the magnitude of the lowest value
    // The negative side reaches one further: with bits 8, most is 128, so -128 fits and 128 does
    // not. The shift needs bits from 1 to 64.
    if (beyond64Bits || magnitude > most || (!negative && magnitude == most))
        return std::nullopt;
    return negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

std::optional<WholeNumber> leadingWholeNumber(std::string_view text) {
    WholeNumber number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.signWritten = true;
        number.negative = text[i++] == '-';
    }
    const std::size_t first = i;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    for (; i < text.size() && figure(text[i]); ++i) {
        const auto digit = std::uint64_t(text[i] - '0');
        // Tested before multiplying, as the wrapped product could look small again; once set, the
        // flag stays.
        if (number.magnitude > (most - digit) / 10)
            number.beyond64Bits = true;
        number.magnitude = number.magnitude * 10 + digit; // wraps modulo 2^64
    }
    if (i == first)
        return std::nullopt;
    number.length = i;
    return number;
}

} // namespace winglue
