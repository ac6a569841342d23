/*
 * Checks the hang-up countdown and its tooltip text against a fake clock that the tests move by
 * hand, so the expected seconds are exact. The cases follow a countdown from its start through the
 * dialog and the hang-up to the reset, then cover midnight, the user's answers and a used-up
 * budget. The last group checks the time-of-day arithmetic with a table of cases.
 */
#include "testsupport/FakeClock.h"
#include "tray/Countdown.h"

#include <gtest/gtest.h>

namespace {

using logformat::makeDate;
using logformat::makeTime;

class CountdownTest : public ::testing::Test {
protected:
    void advance(int seconds) { clock.advance(std::chrono::seconds(seconds)); }
    // Has to be declared before the countdown, which is constructed with it; members are
    // initialised in the order of their declaration.
    testsupport::FakeClock clock{{makeDate(2026, 12, 17), makeTime(10, 0, 0)}};
    tray::Countdown countdown{clock};
};

TEST(StopTip, MinutesFromOneMinuteSecondsBelow) {
    // 288 / 60 is 4.8 and the tip says 4: minutes are cut, not rounded.
    EXPECT_EQ(tray::stopTip(288), "Dialmeter [Stop in 4 minutes]");
    EXPECT_EQ(tray::stopTip(60), "Dialmeter [Stop in 1 minutes]");
    EXPECT_EQ(tray::stopTip(59), "Dialmeter [Stop in 59 seconds]");
    EXPECT_EQ(tray::stopTip(-12), "Dialmeter [Stop in -12 seconds]");
}

TEST_F(CountdownTest, StartsBehindNowAndCountsToTheHangUp) {
    countdown.start(300, 12); // DisconnectAfter 5, Timer 10
    // The second argument sets the start back: 10:00:00 less 12 s is 9:59:48, which leaves 300 -
    // 12 = 288 s.
    EXPECT_EQ(countdown.CountdownStart(), makeTime(9, 59, 48));
    tray::Countdown::Step step = countdown.step();
    EXPECT_EQ(step.remaining, 288);
    EXPECT_FALSE(step.showDialog);
    EXPECT_FALSE(step.hangUp);

    advance(259); // remaining 29: the dialog, once
    step = countdown.step();
    EXPECT_EQ(step.remaining, 29);
    EXPECT_TRUE(step.showDialog);
    // The clock has not moved, so this second step shows that the dialog is asked for once and not
    // as long as 29 s remain.
    EXPECT_FALSE(countdown.step().showDialog);

    advance(29);
    // 288 - 259 - 29 = 0: the hang-up is due at zero itself, not a second later.
    EXPECT_TRUE(countdown.step().hangUp);
    advance(1); // and at every tick after it until the connection is down
    step = countdown.step();
    EXPECT_EQ(step.remaining, -1);
    EXPECT_TRUE(step.hangUp);

    countdown.reset();
    EXPECT_EQ(countdown.DisconnectCountdown(), 0);
    EXPECT_EQ(countdown.CountdownStart(), makeTime(0, 0, 0));
    EXPECT_FALSE(countdown.CountdownShown());
}

TEST_F(CountdownTest, StartJustAfterMidnightMeasuresFromTheDayBefore) {
    clock.set({makeDate(2026, 12, 18), makeTime(0, 0, 5)});
    // 12 s before 00:00:05 is 23:59:53 of the day before. The start holds no date, yet 12 s must
    // count as passed, leaving 60 - 12 = 48.
    countdown.start(60, 12);
    EXPECT_EQ(countdown.CountdownStart(), makeTime(23, 59, 53));
    EXPECT_EQ(countdown.remaining(), 48);
}

TEST_F(CountdownTest, CancelHoldsUntilResetAndDisconnectEndsTheCountdown) {
    countdown.start(60, 0);
    countdown.cancel();
    EXPECT_TRUE(countdown.CountdownCancelled());
    countdown.budgetUsedUp(60); // a cancelled connection is not counted down by the budget either
    EXPECT_FALSE(countdown.startedByBudget());
    countdown.reset();
    EXPECT_FALSE(countdown.CountdownCancelled());

    countdown.start(60, 0);
    countdown.cancel();
    countdown.keep(); // Ok after all: the countdown goes on
    EXPECT_FALSE(countdown.CountdownCancelled());
    EXPECT_EQ(countdown.DisconnectCountdown(), 60);
    countdown.disconnectNow();
    EXPECT_FALSE(countdown.CountdownCancelled());
    EXPECT_EQ(countdown.DisconnectCountdown(), 0);
}

TEST_F(CountdownTest, UsedUpBudgetStartsOrShortensTheCountdownOncePerConnection) {
    countdown.budgetUsedUp(60);
    EXPECT_TRUE(countdown.startedByBudget());
    EXPECT_EQ(countdown.remaining(), 60);
    advance(10);
    countdown.budgetUsedUp(60); // once per connection: no fresh start
    EXPECT_EQ(countdown.remaining(), 50);

    // A running countdown that would end later is shortened; one that ends sooner stays.
    countdown.reset();
    countdown.start(300, 12);
    countdown.budgetUsedUp(60);
    // 288 s were left, more than the budget's 60, so the countdown drops to 60. In the next case
    // only 48 are left and stay, though the budget still counts as its starter.
    EXPECT_EQ(countdown.remaining(), 60);
    countdown.reset();
    countdown.start(60, 12);
    countdown.budgetUsedUp(60);
    EXPECT_EQ(countdown.remaining(), 48);
    EXPECT_TRUE(countdown.startedByBudget());
}

struct SinceCase {
    int nowH, nowM, nowS, tH, tM, tS, expected;
};
// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// SinceCase.
void PrintTo(const SinceCase& c, std::ostream* os) {
    *os << c.nowH << ":" << c.nowM << ":" << c.nowS << " since " << c.tH << ":" << c.tM << ":" << c.tS;
}

class SecondsSince : public CountdownTest, public ::testing::WithParamInterface<SinceCase> {};

TEST_P(SecondsSince, ModuloOneDay) {
    const SinceCase& c = GetParam();
    clock.set({makeDate(2026, 12, 18), makeTime(c.nowH, c.nowM, c.nowS)});
    EXPECT_EQ(countdown.SecondsSince(makeTime(c.tH, c.tM, c.tS)), c.expected);
}

// A time later than now is taken as yesterday's: 9:00 since 10:00 is -3600 s plus a day of 86400,
// which makes 82800.
INSTANTIATE_TEST_SUITE_P(Cases, SecondsSince,
                         ::testing::Values(SinceCase{0, 0, 10, 23, 59, 50, 20},
                                           SinceCase{10, 0, 0, 10, 0, 0, 0},
                                           SinceCase{10, 0, 0, 9, 59, 48, 12},
                                           SinceCase{9, 0, 0, 10, 0, 0, 86400 - 3600}));

} // namespace
