#include "winglue/Numbers.h"

#include <gtest/gtest.h>

#include <string>

using namespace winglue;

namespace {

TEST(NumbersTest, TheNumericTestAndTheLeadingNumber) {
    struct Case {
        std::string_view text;
        bool numeric;
        std::size_t leading; // numberLength of the text as it stands
    };
    const Case cases[] = {
        {"", false, 0},           {" \t ", false, 0}, {"12", true, 2},
        {" \t-12.5\t ", true, 0}, // blanks around pass the test; the number must start the text
        {"+.5", true, 3},         {"5.", true, 2},    {".", false, 0},
        {"-", false, 0},          {"1e3", true, 3},   {"1E-3", true, 4},
        {"1e999", true, 5},                          // the shape passes; what the value means is the caller's
        {"1e", false, 1},                            // no figures after the letter: the number ends before it
        {"1e+", false, 1},        {"1d2", false, 1}, // only "e" and "E" start an exponent
        {"1D2", false, 1},        {"1..2", false, 2}, {"1,5", false, 1},
        {"0x10", false, 1},       {"12 s", false, 2}, {"1 2", false, 1},
        {"\n1", false, 0}, // the test allows spaces and tabs around, nothing else
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(isNumeric(c.text), c.numeric);
        EXPECT_EQ(numberLength(c.text), c.leading);
    }
}

} // namespace
