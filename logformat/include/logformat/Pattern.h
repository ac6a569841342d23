#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace logformat {

// A wildcard pattern as the log settings use them: "*" any run of characters (none included),
// "?" one character, "#" one figure 0 to 9, "[list]" one character of the list, where "a-z" is a
// range and a leading "!" turns the list around; every other character stands for itself.
// The whole text must match, letter case counts, and characters are bytes.
//
// Corner cases: "]" outside a list is an ordinary character; "[]" matches nothing at all (an
// empty piece of text); "[!]" is the character "!"; a "-" first (after any "!") or last in a list
// is an ordinary character; a "[" without its "]" or a range whose ends are reversed ("[z-a]")
// make the pattern invalid (error 93).
//
// Matching takes time proportional to the text times the pattern at worst, however many "*"
// the pattern holds, and does not allocate.
class Pattern {
public:
    // Throws FormatError 93 when the pattern is invalid.
    explicit Pattern(std::string_view pattern);

    // The pattern a setting stands for when a message is tested against it: the setting
    // followed by "*", so an empty setting matches every message.
    static Pattern forSetting(std::string_view setting) { return Pattern(std::string(setting) + "*"); }

    bool matches(std::string_view text) const noexcept;

private:
    enum class Kind : std::uint8_t { Literal, Any, Set, Star };
    struct Token {
        Kind kind;
        std::uint8_t byte = 0; // Literal
        std::uint32_t set = 0; // Set: index into m_sets
    };
    using CharSet = std::array<std::uint64_t, 4>;

    static bool inSet(const CharSet& set, unsigned char c) noexcept { return (set[c >> 6] >> (c & 63)) & 1; }
    bool matchOne(const Token& token, unsigned char c) const noexcept;
    bool matchTokens(std::string_view text, std::size_t from) const noexcept;

    std::string m_prefix;      // the literal characters the pattern starts with
    std::vector<Token> m_rest; // what follows them
    std::vector<CharSet> m_sets;
    bool m_prefixThenStar = false; // the pattern is m_prefix followed by "*" alone
};

// `text Like pattern`: throws FormatError 93 when the pattern is invalid.
bool like(std::string_view text, std::string_view pattern);

} // namespace logformat
