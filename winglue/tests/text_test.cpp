/*
 * Tests the text helpers for trimming and for comparing without regard to case. Each table row
 * runs one input through several functions, so their differences show side by side.
 */
#include "winglue/Text.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

TEST(TextTest, EachTrimmingRuleDropsOnlyItsOwnCharacters) {
    struct Case {
        std::string_view text;
        std::string_view blanks, spaces, line, profile;
    };
    // The columns differ in what they strip from the ends: blanks are space and tab, spaces are
    // the space alone, line also drops CR and LF, and profile drops a vertical tab but keeps CR
    // and LF. Thus " \t " leaves a tab only under trimSpaces, and the blank inside "a b" stays.
    const Case cases[] = {
        {"", "", "", "", ""},
        {" \t ", "", "\t", "", ""},
        {"  a b  ", "a b", "a b", "a b", "a b"},
        {"\ta\t", "a", "\ta\t", "a", "a"},
        {"a\r\n", "a\r\n", "a\r\n", "a", "a\r\n"},
        {"\va\v", "\va\v", "\va\v", "\va\v", "a"},
        {" \t x\t ", "x", "\t x\t", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(trimBlanks(c.text), c.blanks);
        EXPECT_EQ(trimSpaces(c.text), c.spaces);
        EXPECT_EQ(trimLine(c.text), c.line);
        EXPECT_EQ(trimAny(c.text, ProfileBlanks), c.profile);
    }
}

TEST(TextTest, CaseIsIgnoredForAsciiLettersOnly) {
    struct Case {
        std::string_view a, b;
        bool equal, less;
    };
    // Letters compare in lower case: '[' is 91 and 'a' is 97, so "[" comes before "A", although
    // 'A' itself is 65. A prefix sorts before the longer text, and equal texts are not less.
    const Case cases[] = {
        {"True", "tRUE", true, false}, {"", "", true, false},         {"abc", "ab", false, false},
        {"ab", "ABC", false, true},    {"\xC4", "\xE4", false, true}, // 8-bit letters keep their case
        {"[", "A", false, true},                                      // 'A' sorts as 'a', after '['
        {"Z", "a", false, false},      {"a", "Z", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.a) + "|" + std::string(c.b)));
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal);
        EXPECT_EQ(lessNoCase(c.a, c.b), c.less);
    }
    EXPECT_EQ(lowerAscii("MiXeD 1\xC4"), "mixed 1\xC4");
}

} // namespace
