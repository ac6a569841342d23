#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tray {

// The leading decimal number of a text ("12.5 s" gives 12.5, "1e2" 100); nothing when the text,
// after blanks, does not begin with one.
std::optional<double> leadingNumber(std::string_view text);
// The leading number rounded to a whole number, halves to the even one, kept within 32 bits;
// 0 when there is none.
std::int32_t leadingWholeNumber(std::string_view text);
// Whether the whole text, blanks around it aside, reads as a number. The empty text does not.
bool isNumeric(std::string_view text);

} // namespace tray
