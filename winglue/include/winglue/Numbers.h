#pragma once

// The one home of reading numbers from text, for typed and stored numbers alike. Each reader
// states which blanks it allows and what it gives for a text that holds no number; the callers
// pick the reader their value's rule names instead of scanning figures themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace winglue {

// The letters that start an exponent. The registry's stored numbers also take "d" and "D".
enum class ExponentLetters { E, EOrD };

// The length of the decimal number at the start of the text, 0 for none: an optional sign,
// figures with at most one decimal point (at least one figure), and an exponent (one of the
// letters, an optional sign, figures) when figures follow the letter.
std::size_t numberLength(std::string_view text, ExponentLetters letters = ExponentLetters::E);

// The numeric test: the whole text, spaces and tabs around it aside, reads as a number; the
// empty text does not.
bool isNumeric(std::string_view text);

// What a value beyond the range of a double gives: infinity, or 0 below its precision; or nothing.
enum class OutOfRange { Saturate, Refuse };
// The value of the decimal number at the start of the text, spaces and tabs before it aside;
// nothing when the text does not begin with one ("12.5 s" gives 12.5, "1e2" 100). The point is
// always ".", whatever the desktop's language.
std::optional<double> leadingNumber(std::string_view text, OutOfRange outOfRange = OutOfRange::Saturate);

// A number rounded to a whole number, halves to the even one, kept within 32 bits (NaN gives 0).
std::int32_t roundedWhole(double number);
// The leading number rounded so; 0 when the text does not begin with one.
std::int32_t leadingNumberRounded(std::string_view text);

// The whole number at the start of a text: an optional sign and figures up to the first other
// character ("12.50" reads as 12). Which blanks may stand before it is the caller's rule.
struct WholeNumber {
    std::size_t length = 0;      // of the sign and figures
    bool signWritten = false;    // a "+" or "-" stands before the figures
    bool negative = false;       // the sign is "-"
    bool beyond64Bits = false;   // the figures stand for 2^64 or more
    std::uint64_t magnitude = 0; // the figures' value, modulo 2^64
    // The value as a 32-bit integer, wrapping around as the platform's integer read does.
    std::int32_t wrapped32() const;
    // The value when it fits in `bits` signed bits (32 or 64), nothing otherwise.
    std::optional<std::int64_t> fitting(int bits) const;
};
std::optional<WholeNumber> leadingWholeNumber(std::string_view text);

} // namespace winglue
