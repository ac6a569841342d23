#pragma once

// The one home of the numeric test every program applies to typed and stored numbers.

#include <cstddef>
#include <string_view>

namespace winglue {

// The length of the decimal number at the start of the text, 0 for none: an optional sign,
// figures with at most one decimal point (at least one figure), and an exponent ("e" or "E",
// an optional sign, figures) when figures follow the letter.
std::size_t numberLength(std::string_view text);

// The numeric test: the whole text, spaces and tabs around it aside, reads as a number; the
// empty text does not. Callers take the value with their own reader.
bool isNumeric(std::string_view text);

} // namespace winglue
