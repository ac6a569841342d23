#pragma once

// ASCII letter case and blanks, for names the system compares without regard to case.

#include <string>
#include <string_view>

namespace winglue::glue {

std::string lowerAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
bool lessNoCase(std::string_view a, std::string_view b);
// The text without the blanks and tabs around it.
std::string_view trimBlanks(std::string_view text);

} // namespace winglue::glue
