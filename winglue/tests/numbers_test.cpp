#include "winglue/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace winglue;

namespace {

TEST(NumbersTest, TheNumericTestAndTheLeadingNumber) {
    struct Case {
        std::string_view text;
        bool numeric;
        std::size_t leading; // numberLength of the text as it stands
        std::optional<double> value;
        std::int32_t rounded; // the leading number rounded, halves to even
    };
    const Case cases[] = {
        {"", false, 0, {}, 0},
        {" \t ", false, 0, {}, 0},
        {"12", true, 2, 12, 12},
        {" \t-12.5\t ", true, 0, -12.5, -12}, // blanks around pass the test; the number must start the text
        {"+.5", true, 3, 0.5, 0},
        {"5.", true, 2, 5, 5},
        {"3.5", true, 3, 3.5, 4},
        {".", false, 0, {}, 0},
        {"-", false, 0, {}, 0},
        {"1e3", true, 3, 1000, 1000},
        {"1E-3", true, 4, 0.001, 0},
        {"1e999", true, 5, HUGE_VAL, 2147483647}, // the shape passes; the value is infinite
        {"-1e999", true, 6, -HUGE_VAL, -2147483647 - 1},
        {"1e-999", true, 6, 0, 0},
        {"99999999999", true, 11, 99999999999.0, 2147483647},
        {"1e", false, 1, 1, 1}, // no figures after the letter: the number ends before it
        {"1e+", false, 1, 1, 1},
        {"1d2", false, 1, 1, 1}, // only "e" and "E" start an exponent
        {"1D2", false, 1, 1, 1},
        {"1..2", false, 2, 1, 1},
        {"1,5", false, 1, 1, 1}, // the point is "." whatever the desktop's language
        {"0x10", false, 1, 0, 0},
        {"12 s", false, 2, 12, 12},
        {"1 2", false, 1, 1, 1},
        {"x1", false, 0, {}, 0},
        {"\n1", false, 0, {}, 0}, // the test allows spaces and tabs around, nothing else
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(isNumeric(c.text), c.numeric);
        EXPECT_EQ(numberLength(c.text), c.leading);
        EXPECT_EQ(leadingNumber(c.text), c.value);
        EXPECT_EQ(leadingNumberRounded(c.text), c.rounded);
    }
    // The registry's own exponent letters.
    EXPECT_EQ(numberLength("1d2", ExponentLetters::EOrD), 3u);
    EXPECT_EQ(numberLength("-2.5D-3x", ExponentLetters::EOrD), 7u);
    EXPECT_EQ(numberLength("1d", ExponentLetters::EOrD), 1u);
}

TEST(NumbersTest, TheLeadingWholeNumberAndItsRanges) {
    struct Case {
        std::string_view text;
        std::size_t length; // 0: no whole number
        bool sign;
        std::int32_t wrapped; // the platform's integer read
        std::optional<std::int64_t> in32, in64;
    };
    const Case cases[] = {
        {"", 0, false, 0, {}, {}},
        {" 12", 0, false, 0, {}, {}}, // the caller skips its own blanks
        {"+", 0, true, 0, {}, {}},
        {"12.50", 2, false, 12, 12, 12},
        {"-007x", 4, true, -7, -7, -7},
        {"+5", 2, true, 5, 5, 5},
        {"2147483647", 10, false, 2147483647, 2147483647, 2147483647},
        {"2147483648", 10, false, -2147483647 - 1, {}, 2147483648},
        {"-2147483648", 11, true, -2147483647 - 1, -2147483647 - 1, -2147483648},
        {"-2147483649", 11, true, 2147483647, {}, -2147483649},
        {"4294967297", 10, false, 1, {}, 4294967297}, // wraps in 32 bits
        {"9223372036854775807", 19, false, -1, {}, 9223372036854775807},
        {"-9223372036854775808", 20, true, 0, {}, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", 19, false, 0, {}, {}},
        {"18446744073709551617", 20, false, 1, {}, {}}, // wraps past 64 bits too
        {"36893488147419103233", 20, false, 1, {}, {}}, // beyond 64 bits, whatever its remainder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::optional<WholeNumber> number = leadingWholeNumber(c.text);
        ASSERT_EQ(number.has_value(), c.length != 0);
        if (!number)
            continue;
        EXPECT_EQ(number->length, c.length);
        EXPECT_EQ(number->signWritten, c.sign);
        EXPECT_EQ(number->wrapped32(), c.wrapped);
        EXPECT_EQ(number->fitting(32), c.in32);
        EXPECT_EQ(number->fitting(64), c.in64);
    }
}

} // namespace
