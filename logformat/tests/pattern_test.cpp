/*
 * Checks the wildcard matcher reached through like, Pattern and Pattern::forSetting. Tables of
 * text, pattern and expected answer fix the rules one by one, and malformed lists must throw
 * FormatError. Further tests cover settings used as prefixes, patterns full of stars and an empty
 * view. A seeded random test compares like with naive, a small recursive matcher that gets the
 * pattern already cut into pieces and so needs no parser.
 */
#include "logformat/FormatError.h"
#include "logformat/Pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace logformat;

namespace {

// Both strings end at their first zero byte, so a text containing one cannot be a row here and is
// checked after the loop.
struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

} // namespace

TEST(Pattern, MatchesLikeTheBasicOperator) {
    // In "H?*#*" against "HELLO123WORLD", "?" takes E, the first star LLO, "#" the 1 and the last
    // star the rest. "[--D]" is the range from "-" (0x2D) to "D" (0x44), which holds "0" (0x30).
    // "[[]][[]]" reads as "[", "]", "[", "]", so it needs the brackets twice, whereas "[[][]]"
    // needs them once because its inner "[]" takes nothing.
    const LikeCase cases[] = {
        // whole text, case counts
        {"CONNECT 115200", "CONNECT*", true},
        {"connect 115200", "CONNECT*", false},
        {"CONNECT", "CONNECT*", true},
        {"CONNECT", "CONNECTED", false},
        {"xCONNECT", "CONNECT*", false},
        {"", "", true},
        {"A", "", false},
        {"", "*", true},
        {"", "?", false},
        {"aBBBa", "a*a", true},
        {"BAT123khg", "B?T*", true},
        {"CAT123khg", "B?T*", false},
        {"a2a", "a#a", true},
        {"aza", "a#a", false},
        {"HELLO123WORLD", "H?*#*", true},
        {"HELLOworld", "B*O*d", false},
        {"abcabd", "*ab?", true},
        {"mississippi", "*iss*ppi", true},
        {"mississippi", "*iss*ppx", false},
        // lists and ranges
        {"F", "[A-Z]", true},
        {"F", "[!A-Z]", false},
        {"aM5b", "a[L-P]#[!c-e]", true},
        {"b", "[a-cx-z]", true},
        {"y", "[a-cx-z]", true},
        {"m", "[a-cx-z]", false},
        {"*", "[*]", true},
        {"x", "[*]", false},
        {"?", "[?]", true},
        {"#", "[#]", true},
        {"[", "[[]", true},
        {"He[ll?o*", "He[[]*[?]o[*]", true},
        // "]" outside a list stands for itself; "[]" stands for nothing
        {"]", "]", true},
        {"a]", "a]", true},
        {"ab", "a[]b", true},
        {"Hello*", "Hell[]o[*]", true},
        {"Hell[]o*", "Hell[[][]]o[*]", true},
        {"Hell[]o*", "Hell[[]][[]]o[*]", false},
        {"", "[]", true},
        // "[!]" is the character "!"
        {"!", "[!]", true},
        {"a", "[!]", false},
        {"!", "!", true},
        {"7", "[!!]", true},
        {"!", "[!!]", false},
        // a hyphen first (after any "!") or last stands for itself
        {"-", "[-a]", true},
        {"-", "[a-]", true},
        {"b", "[a-]", false},
        {"-", "[!-a]", false},
        {"r", "[!-*]", true},
        {"*", "[!-*]", false},
        {"-", "[a-c-e]", true},
        {"d", "[a-c-e]", false},
        {"0", "[--D]", true},
        // characters are bytes, compared by value
        {"\xE9", "[\xE0-\xEF]", true},
        {"\xC3\xA9", "??", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(like(c.text, c.pattern), c.matches) << '"' << c.text << "\" Like \"" << c.pattern << '"';
    // The length 3 keeps the zero byte and the "b"; without it the string would end after "a".
    EXPECT_TRUE(like(std::string("a\0b", 3), "a?b"));
    EXPECT_FALSE(like(std::string("a\0b", 3), "a"));
}

TEST(Pattern, UnclosedOrReversedListIsAnInvalidPattern) {
    // The first three lists never close; the last two run backwards, "9" (0x39) to "0" (0x30)
    // after the "!" is taken off.
    for (const char* pattern : {"[", "CONNECT[", "a[bc", "[z-a]", "[!9-0]"}) {
        try {
            // "CONNECT[" already differs from this text at the first character, so the error must
            // come even where a mismatch could have settled the answer.
            like("anything", pattern);
            ADD_FAILURE() << pattern << " was accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.code(), 93) << pattern;
            EXPECT_EQ(error.description(), "Invalid pattern string");
        }
    }
}

TEST(Pattern, SettingFollowedByStar) {
    EXPECT_TRUE(Pattern::forSetting("").matches(""));
    EXPECT_TRUE(Pattern::forSetting("").matches("anything at all"));
    EXPECT_TRUE(Pattern::forSetting("CONNECT").matches("CONNECT 28800"));
    // The text is one character short of the setting, and the added star cannot make up for it.
    EXPECT_FALSE(Pattern::forSetting("CONNECT").matches("CONNEC"));
    // wildcards in a setting keep their meaning
    EXPECT_TRUE(Pattern::forSetting("CONNECT #").matches("CONNECT 2"));
    EXPECT_FALSE(Pattern::forSetting("CONNECT #").matches("CONNECT x"));
}

// Backtracking over every way of splitting the text among the stars would never finish here.
TEST(Pattern, ManyStarsAgainstALongTextAnswerAtOnce) {
    std::string stars(30, '*');
    std::string text(10000, 'a');
    // The text holds no "b", so no split among the stars can succeed.
    EXPECT_FALSE(Pattern(stars + "b").matches(text));
    std::string alternating;
    for (int i = 0; i < 30; ++i)
        alternating += "*a";
    EXPECT_FALSE(Pattern(alternating + "*b").matches(text));
    EXPECT_TRUE(Pattern(alternating + "*").matches(text));
    EXPECT_TRUE(Pattern(stars).matches(text));
}

namespace {

// The plain recursive reading of the rules, over pieces that each take one character or, for
// "*", any run of them.
bool naive(std::string_view text, const std::vector<std::string>& pieces, std::size_t at = 0) {
    if (at == pieces.size())
        return text.empty();
    const std::string& piece = pieces[at];
    if (piece == "*") {
        // The bound is inclusive: the star may take nothing (n = 0) or the whole rest, and on an
        // empty text the loop still runs once.
        for (std::size_t n = 0; n <= text.size(); ++n)
            if (naive(text.substr(n), pieces, at + 1))
                return true;
        return false;
    }
    // This comes after the star branch because a star can match an empty text, while the other
    // pieces need a character.
    if (text.empty())
        return false;
    char c = text[0];
    // A new entry in the kinds list of the random test needs its own case here, or it is compared
    // as a single literal character and fails.
    bool one = piece == "?" || (piece == "#" && c >= '0' && c <= '9') ||
               (piece == "[ab]" && (c == 'a' || c == 'b')) || (piece == "[!a]" && c != 'a') ||
               piece == std::string(1, c);
    return one && naive(text.substr(1), pieces, at + 1);
}

} // namespace

TEST(Pattern, AgreesWithThePlainReadingOfTheRules) {
    const std::vector<std::string> kinds = {"a", "b", "1", "?", "#", "*", "[ab]", "[!a]"};
    const char alphabet[] = "ab1";
    // The fixed seed makes each run produce the same rounds, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods. The bound must not be 0.
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> pieces;
        std::string pattern;
        // Zero to six pieces, so the empty pattern occurs too; the short lengths keep the
        // exponential naive affordable.
        for (unsigned n = next(7); n > 0; --n) {
            pieces.push_back(kinds[next(unsigned(kinds.size()))]);
            pattern += pieces.back();
        }
        std::string text;
        for (unsigned n = next(8); n > 0; --n)
            text += alphabet[next(3)];
        // ASSERT stops at the first disagreement and prints its text and pattern.
        ASSERT_EQ(like(text, pattern), naive(text, pieces)) << '"' << text << "\" Like \"" << pattern << '"';
    }
}

TEST(Pattern, EmptyMessageWithNoStorageAgainstPatternsWithoutLiteralStart) {
    const std::string_view empty; // an empty message may be a view over no storage at all
    // Stars and "[]" can do without a character and match; "?", "#", "[a-z]" and "x" each need
    // one, even with a star beside them.
    const struct {
        const char* pattern;
        bool matches;
    } cases[] = {{"", true},        {"*", true},   {"**", true}, {"?", false}, {"#*", false},
                 {"[a-z]*", false}, {"*x", false}, {"[]", true}, {"x*", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Pattern(c.pattern).matches(empty), c.matches) << '"' << c.pattern << '"';
}
