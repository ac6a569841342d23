#pragma once

// The one home of the small text rules every layer shares: trimming and ASCII letter case.

#include <string>
#include <string_view>

namespace winglue {

// The characters each trimming rule drops around a text.
inline constexpr std::string_view Blanks = " \t";          // settings values, typed fields
inline constexpr std::string_view Spaces = " ";            // account, section and key names
inline constexpr std::string_view LineBlanks = " \t\r\n";  // lines of system files
inline constexpr std::string_view ProfileBlanks = " \t\v"; // names and values in a settings file

// The text without any of `chars` at either end; at its start only.
std::string_view trimAny(std::string_view text, std::string_view chars);
std::string_view trimStart(std::string_view text, std::string_view chars);
inline std::string_view trimBlanks(std::string_view text) {
    return trimAny(text, Blanks);
}
inline std::string_view trimSpaces(std::string_view text) {
    return trimAny(text, Spaces);
}
inline std::string_view trimLine(std::string_view text) {
    return trimAny(text, LineBlanks);
}

// ASCII letters only; other bytes compare exactly, so 8-bit names match byte for byte.
std::string lowerAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
bool lessNoCase(std::string_view a, std::string_view b);

} // namespace winglue
