/*
 * Checks Money's rounding, scaling, text and overflow behaviour. Amounts are mostly given in raw
 * units of a ten-thousandth, so 5000 stands for 0.5 and the expected figures are exact integers.
 */
#include "settings/Money.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using settings::Money;

TEST(Money, RoundsHalvesToEvenOrAwayFromZero) {
    struct Case {
        int64_t units;
        int decimals;
        int64_t even, away;
    };
    // Ties separate the two roundings: 25000 is 2.5, which goes to 2 or 3, while 15000 goes to 2
    // either way. 1251 lies past the tie, and at 4 decimals nothing changes.
    for (auto c : {Case{5000, 0, 0, 10000}, Case{15000, 0, 20000, 20000}, Case{25000, 0, 20000, 30000},
                   Case{-25000, 0, -20000, -30000}, Case{1250, 2, 1200, 1300}, Case{1251, 2, 1300, 1300},
                   Case{1234, 4, 1234, 1234}}) {
        EXPECT_EQ(Money::fromUnits(c.units).roundHalfEven(c.decimals).units(), c.even) << c.units;
        EXPECT_EQ(Money::fromUnits(c.units).roundHalfAway(c.decimals).units(), c.away) << c.units;
    }
}

TEST(Money, MulDivRoundsOnceToFourDecimals) {
    // 1000 per hour for 7 seconds is 1.94444..., not 0.2778 x 7.
    EXPECT_EQ(Money::whole(1000).mulDiv(7, 3600).units(), 19444);
    // Half a unit goes to the even 0; one and a half goes to 2 on either side of zero.
    EXPECT_EQ(Money::fromUnits(1).mulDiv(1, 2).units(), 0);
    EXPECT_EQ(Money::fromUnits(3).mulDiv(1, 2).units(), 2);
    EXPECT_EQ(Money::fromUnits(-3).mulDiv(1, 2).units(), -2);
}

TEST(Money, WritesPlainDecimalText) {
    EXPECT_EQ(Money::whole(12).toString(), "12");
    EXPECT_EQ(Money::fromUnits(125000).toString(), "12.5");
    EXPECT_EQ(Money::fromUnits(-1).toString(), "-0.0001");
    EXPECT_EQ(Money().toString(), "0");
}

TEST(Money, ArithmeticBeyondTheRangeIsOverflowNeverAWrappedAmount) {
    const Money top = Money::fromUnits(INT64_MAX);
    const Money bottom = Money::fromUnits(INT64_MIN);
    // Held as functions so that each throws inside the try below, not while the array is built.
    // The last case overflows because the final 5807 units of INT64_MAX round up.
    const std::function<Money()> overflowing[] = {
        [&] { return top + Money::fromUnits(1); },
        [&] { return bottom - Money::fromUnits(1); },
        [&] { return -bottom; },
        [&] { return Money::whole(1'000'000'000'000) * 1800; },
        [&] { return Money::whole(INT64_MAX / 1000); },
        [&] {
            // The compound operators change their left side, so they work on a copy of the
            // constant.
            Money sum = top;
            return sum += top;
        },
        [&] {
            Money difference = bottom;
            return difference -= top;
        },
        [&] { return top.mulDiv(3, 2); },
        [&] { return top.roundHalfAway(0); },
    };
    for (std::size_t i = 0; i < std::size(overflowing); ++i) {
        try {
            overflowing[i]();
            // Reached only when the call returned; the loop then still runs the remaining cases.
            ADD_FAILURE() << "case " << i << " did not overflow";
        } catch (const winglue::RuntimeError& error) {
            EXPECT_EQ(error.number(), 6) << "case " << i;
            EXPECT_EQ(error.description(), "Overflow") << "case " << i;
        }
    }
    // The extremes themselves stay usable as long as the result fits.
    EXPECT_EQ(top - top, Money());
    EXPECT_EQ(Money::whole(1'000'000) * 1800, Money::whole(1'800'000'000));
}
