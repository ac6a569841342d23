/*
 * Checks how amounts are read from text, with results counted in ten-thousandths. One table sends
 * each text through both readings: the strict one gives a value only if the text is one complete
 * number, white space around it aside, while the lenient one keeps the leading number and falls
 * back to 0. A second test covers amounts that do not fit, where both readings throw.
 */
#include "settings/Money.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

using settings::Money;

namespace {

constexpr int64_t kNone = INT64_MIN; // the strict reading refuses the text

struct TextCase {
    const char* text;
    int64_t strict;  // ten-thousandths, or kNone
    int64_t lenient; // ten-thousandths
};

} // namespace

TEST(MoneyText, ReadsSettingsAmountsStrictlyAndLeniently) {
    const TextCase cases[] = {
        {"12.5", 125000, 125000},
        {"  12.5\t", 125000, 125000},
        {"", kNone, 0},
        {"   ", kNone, 0},
        {"abc", kNone, 0},
        {"12abc", kNone, 120000},
        {"12.50 EUR", kNone, 125000},
        {"1e2", 1000000, 1000000}, // the exponent form the numeric test lets through
        {"1E+2", 1000000, 1000000},
        {"2.5e-1", 2500, 2500},
        {"1e", kNone, 10000}, // no figures after the letter: not an exponent
        {"1e+", kNone, 10000},
        {"-3", -30000, -30000},
        {"+3", 30000, 30000},
        {"-.5", -5000, -5000},
        {"5.", 50000, 50000},
        {".", kNone, 0},
        {"-", kNone, 0},
        {"1.2.3", kNone, 12000},
        {"1 000", kNone, 10000},
        {"1,5", kNone, 10000}, // settings amounts always use "."
        {"007", 70000, 70000},
        // more than four decimals: halves to even
        {"1.23455", 12346, 12346},
        {"1.23445", 12344, 12344},
        {"1.234451", 12345, 12345},
        {"0.00005", 0, 0},
        {"0.00015", 2, 2},
        {"-0.00015", -2, -2},
        {"1e-30", 0, 0},
        {"922337203685477.5807", INT64_MAX, INT64_MAX},
    };
    for (const auto& c : cases) {
        std::optional<Money> strict = Money::parse(c.text);
        // The branch for accepted texts turns a refusal into kNone units, which no row there
        // expects, so a wrong refusal fails as a comparison and no empty optional is dereferenced.
        if (c.strict == kNone)
            EXPECT_FALSE(strict.has_value()) << '"' << c.text << '"';
        else
            EXPECT_EQ(strict.value_or(Money::fromUnits(kNone)).units(), c.strict) << '"' << c.text << '"';
        EXPECT_EQ(Money::parseLenient(c.text).units(), c.lenient) << '"' << c.text << '"';
    }
}

TEST(MoneyText, AmountsBeyondTheRangeOverflow) {
    // 922337203685477.5808 is one ten-thousandth above INT64_MAX units, and -1e15 would need
    // -10^19 of them.
    for (const char* text : {"1e20", "922337203685477.5808", "-1e15", "99999999999999999999"}) {
        try {
            (void)Money::parse(text);
            ADD_FAILURE() << text;
        } catch (const winglue::RuntimeError& e) {
            EXPECT_EQ(e.number(), 6) << text;
        }
        EXPECT_THROW((void)Money::parseLenient(text), winglue::RuntimeError) << text;
    }
    // An exponent far too small is no error: the amount rounds to 0.
    EXPECT_EQ(Money::parse("1e-1000000000")->units(), 0);
}
