/*
 * Checks how calls are priced and how fees add up to totals and texts, using worked numbers for
 * the free time, rounding and overflow rules. Where the rate itself is not the subject, a flat
 * rate stands in for a tariff, which makes the expected sums easy to follow. A calculator carries
 * running totals from call to call, so table-driven tests make a new one for each case. Sessions
 * go through the phone cost first and the ISP cost second. The last tests drive amounts past their
 * range and check that the error names the setting or total involved.
 */
#include "engine/Costing.h"
#include "engine/DayCategory.h"
#include "testsupport/SettingsFile.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <vector>

using settings::Money;
namespace keys = settings::keys;

using namespace engine;
using logformat::makeDate;
using logformat::makeTime;

namespace {

// An ordinary weekday, so the tariffs below, built without holidays or special days, price it by
// their Default bands.
constexpr Date kMonday = makeDate(2000, 9, 4);

// The text must be one that Money::parse accepts, because the result is used without a test.
Money amount(const char* text) {
    return *Money::parse(text);
}

// Every call costs the same rate, whatever its day and time.
class FlatRate : public CallRates {
public:
    explicit FlatRate(Money rate) : m_rate(rate) {}
    Money rate(Date, TimeOfDay) override { return m_rate; }

private:
    Money m_rate;
};

CostInputs withAccount(double periodDays, int64_t freeMinutes) {
    // One account is enough for ISP time to be charged at all, and its zero monthly fee keeps the
    // monthly totals out of the way.
    CostInputs inputs;
    inputs.periodDays = periodDays;
    inputs.ispFreeMinutes = freeMinutes;
    inputs.accountMonthlyFees = {Money()};
    return inputs;
}

} // namespace

TEST(SessionPhoneCost, ChargesTheSecondsBeyondTheFreeTimeAtTheStartBandRate) {
    // The two bands meet at 08:00:00 with different rates, so a call crossing that time shows
    // which rate was used.
    Tariff tariff =
        Tariff::build({{"Default", "00:00:00", "07:59:59", "2"}, {"Default", "08:00:00", "23:59:59", "5"}},
                      {}, {}, true, true, "/");
    SnapshotRates rates(tariff, LocaleConventions::english());
    struct Case {
        const char* why;
        int64_t freeSeconds;
        TimeOfDay start;
        TimeOfDay end;
        int64_t cost;
    };
    // Beyond the free time: 100 seconds less 60 leave 40, at 5 each 200. Start band only: 07:59:50
    // to 08:10:00 is 610 seconds, all at 2, so 1220, although most of the call lies in the dearer
    // band. Across midnight: 30 and 10 seconds at 5 give 200.
    const Case cases[] = {
        {"within the free time", 60, makeTime(9, 0, 0), makeTime(9, 0, 45), 0},
        {"beyond the free time", 60, makeTime(9, 0, 0), makeTime(9, 1, 40), 200},
        {"exactly the free time", 60, makeTime(9, 0, 0), makeTime(9, 1, 0), 0},
        {"start band only", 0, makeTime(7, 59, 50), makeTime(8, 10, 0), 1220},
        {"across midnight at the start rate", 0, makeTime(23, 59, 30), makeTime(0, 0, 10), 200},
    };
    for (const Case& c : cases) {
        CostInputs inputs;
        inputs.phoneFreeSeconds = c.freeSeconds;
        CostCalculator calculator(inputs, rates);
        // An end earlier than the start is taken as the next day: 23:59:30 to 00:00:10 counts as
        // 40 seconds.
        int64_t seconds = SecondsBetween(c.start, c.end);
        EXPECT_EQ(calculator.sessionPhoneCost(c.start, kMonday, seconds), Money::whole(c.cost)) << c.why;
        EXPECT_EQ(calculator.phoneUsageTotal(), Money::whole(c.cost)) << c.why;
        // The full length is counted, free seconds included.
        EXPECT_EQ(calculator.totalSeconds(), seconds) << c.why;
    }
}

TEST(SessionPhoneCost, NoRateMeansNoCostButTheSecondsCount) {
    // A tariff with no bands finds no rate for any time.
    Tariff noEntries;
    SnapshotRates rates(noEntries, LocaleConventions::english());
    CostCalculator calculator({}, rates);
    EXPECT_TRUE(calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 100).isZero());
    EXPECT_EQ(calculator.totalSeconds(), 100);

    // A negative rate is applied as it stands, 100 times -0.5, and not cut off at zero as negative
    // dial fees are.
    FlatRate refund(amount("-0.5"));
    CostCalculator negative({}, refund);
    EXPECT_EQ(negative.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 100), amount("-50"));
}

TEST(SessionIspCost, GrantsTheMonthlyFreeTimeOnlyToMonthLongPeriods) {
    struct Case {
        const char* why;
        double periodDays;
        int64_t freeMinutes;
        std::vector<int64_t> costs; // of sessions of 50, 20 and 5 minutes at 3600 an hour
    };
    // 3600 an hour is 60 a minute. With 60 free minutes the first session uses 50, the second has
    // 10 left and pays for 10 (600), and the third pays in full (300). With 70 free minutes the
    // first two use them up exactly. Periods below 27 days get no free time, so 50 minutes cost
    // 3000.
    const Case cases[] = {
        {"29 days", 29, 60, {0, 600, 300}},
        {"6 days", 6, 60, {3000, 1200, 300}},
        {"27 days is a month", 27, 60, {0, 600, 300}},
        {"just under 27 days", 26.99, 60, {3000, 1200, 300}},
        {"no free time", 29, 0, {3000, 1200, 300}},
        {"free time never used up", 29, 100, {0, 0, 0}},
        {"free time used up exactly", 29, 70, {0, 0, 300}},
    };
    for (const Case& c : cases) {
        FlatRate rates{Money()};
        CostCalculator calculator(withAccount(c.periodDays, c.freeMinutes), rates);
        int64_t minutes[] = {50, 20, 5};
        Money sum;
        for (size_t i = 0; i < 3; ++i) {
            // This call is the one that adds the session's seconds to the running time, so it
            // comes before the ISP cost of the same session.
            calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, minutes[i] * 60);
            Money cost = calculator.sessionIspCost(minutes[i] * 60, Money::whole(3600));
            EXPECT_EQ(cost, Money::whole(c.costs[i])) << c.why << ", session " << i + 1;
            sum += cost;
        }
        EXPECT_EQ(calculator.ispUsageTotal(), sum) << c.why;
    }
}

TEST(SessionIspCost, FreeTimeStartsAgainInEachMonth) {
    FlatRate rates{Money()};
    CostCalculator calculator(withAccount(60, 60), rates);
    // Costs one session in both steps, phone then ISP, and hands back the ISP part.
    auto session = [&](int64_t seconds) {
        calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, seconds);
        return calculator.sessionIspCost(seconds, Money::whole(3600));
    };
    calculator.monthChange(9);
    // 3000 seconds are 50 of the 60 free minutes. The next 1200 seconds are 20 minutes, of which
    // 10 are charged.
    EXPECT_EQ(session(3000), Money());
    EXPECT_EQ(session(1200), Money::whole(600));
    calculator.monthChange(10);
    EXPECT_EQ(session(3000), Money());
    EXPECT_EQ(session(1200), Money::whole(600));
    calculator.monthChange(10); // the same month again changes nothing
    // Had the repeated month reset the free time, these five minutes would cost nothing.
    EXPECT_EQ(session(300), Money::whole(300));
}

TEST(SessionIspCost, RoundsFeeTimesSecondsOverAnHourOnceHalvesToEven) {
    struct Case {
        const char* charge;
        int64_t seconds;
        const char* cost;
    };
    // Amounts have four decimals. 100 / 3600 is 0.02777..., so 0.0278, and 1000 x 7 / 3600 is
    // 1.9444. The two ties show the rule: 0.18 / 3600 is exactly 0.00005 and goes to the even 0,
    // while 0.54 / 3600 is 0.00015 and goes to 0.0002. Rounding the rate per second first would
    // spoil the longer calls.
    for (const Case& c : {Case{"100", 3600, "100"}, Case{"100", 1, "0.0278"}, Case{"1000", 7, "1.9444"},
                          Case{"0.18", 1, "0"}, Case{"0.54", 1, "0.0002"}, Case{"-100", 1, "-0.0278"}}) {
        FlatRate rates{Money()};
        CostCalculator calculator(withAccount(6, 0), rates);
        calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, c.seconds);
        EXPECT_EQ(calculator.sessionIspCost(c.seconds, amount(c.charge)), amount(c.cost))
            << c.charge << " x " << c.seconds;
    }
}

TEST(SessionIspCost, IsZeroWithoutAccounts) {
    FlatRate rates{Money()};
    // Default inputs hold no account, so even a charge of 3600 an hour yields nothing.
    CostCalculator calculator({}, rates);
    calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 600);
    EXPECT_TRUE(calculator.sessionIspCost(600, Money::whole(3600)).isZero());
    EXPECT_TRUE(calculator.ispUsageTotal().isZero());
}

TEST(Fees, DialAndConnectionFeesAreChargedOnlyWhenPositive) {
    struct Case {
        const char* phoneFee;
        const char* ispFee;
        const char* phoneCharged;
        const char* ispCharged;
    };
    // The negative pair shows that such a fee is treated as zero and does not lower the totals.
    for (const Case& c :
         {Case{"0.5", "1.25", "0.5", "1.25"}, Case{"0", "0", "0", "0"}, Case{"-1", "-2", "0", "0"}}) {
        CostInputs inputs;
        inputs.phoneDialFee = amount(c.phoneFee);
        inputs.ispDialFee = amount(c.ispFee);
        FlatRate rates{Money()};
        CostCalculator calculator(inputs, rates);
        EXPECT_EQ(calculator.dialFee(), amount(c.phoneCharged));
        EXPECT_EQ(calculator.connectionFee(), amount(c.ispCharged));
        // The second round checks that each call adds to the totals and does not replace them.
        calculator.dialFee();
        calculator.connectionFee();
        EXPECT_EQ(calculator.phoneUsageTotal(), amount(c.phoneCharged) * 2) << c.phoneFee;
        EXPECT_EQ(calculator.ispUsageTotal(), amount(c.ispCharged) * 2) << c.ispFee;
        // Two dial fees and two connection fees make 2 calls, not 4, so only one of each pair is
        // counted.
        EXPECT_EQ(calculator.calls(), 2) << "every connect line is a call";
    }
}

TEST(MonthChange, AddsTheMonthlyFeesOncePerRunOfOneMonth) {
    CostInputs inputs;
    inputs.phoneMonthlyFee = amount("20");
    // The fees of all accounts are added in each new month: 5 + 0 + 7 is 12, and two months give
    // 24.
    inputs.accountMonthlyFees = {amount("5"), Money(), amount("7")};
    FlatRate rates{Money()};
    CostCalculator calculator(inputs, rates);
    EXPECT_TRUE(calculator.monthChange(9));
    EXPECT_FALSE(calculator.monthChange(9));
    EXPECT_TRUE(calculator.monthChange(10));
    EXPECT_EQ(calculator.phoneMonthlyTotal(), amount("40"));
    EXPECT_EQ(calculator.ispMonthlyTotal(), amount("24"));
    // Only the month before is compared, not the whole list of months seen, so 9 after 10 brings
    // the phone total to 60.
    EXPECT_TRUE(calculator.monthChange(9)) << "a month seen again after another counts again";
    EXPECT_EQ(calculator.phoneMonthlyTotal(), amount("60"));
    EXPECT_EQ(calculator.currentMonth(), 9u);
}

TEST(MonthChange, RoundsTheRunningTotalAsWrittenBeforeEachFee) {
    struct Case {
        int decimals;
        const char* fee;
        std::vector<const char*> running;
        const char* label;
        const char* labelText;
    };
    // With no decimals, 10.5 is rounded to 11 before the next fee makes it 21.5, then to 22, which
    // gives 32.5. These steps round halves away from zero, but the label rounds them to even, so
    // 32.5 ends as 32. With two decimals, 0.125 runs through 0.13 and 0.26 to 0.385 and the label
    // 0.38. The negative fee mirrors the first case, and four decimals lose nothing.
    for (const Case& c : {Case{0, "10.5", {"10.5", "21.5", "32.5"}, "32", "32."},
                          Case{2, "0.125", {"0.125", "0.255", "0.385"}, "0.38", "0.38"},
                          Case{4, "0.1234", {"0.1234", "0.2468", "0.3702"}, "0.3702", "0.3702"},
                          Case{0, "-10.5", {"-10.5", "-21.5", "-32.5"}, "-32", "-32."}}) {
        CostInputs inputs;
        inputs.decimals = c.decimals;
        inputs.phoneMonthlyFee = amount(c.fee);
        inputs.accountMonthlyFees = {amount(c.fee)};
        FlatRate rates{Money()};
        CostCalculator calculator(inputs, rates);
        unsigned months[] = {9, 10, 11};
        for (size_t i = 0; i < 3; ++i) {
            calculator.monthChange(months[i]);
            // The newest fee is still unrounded here, because rounding happens just before the
            // next one is added.
            EXPECT_EQ(calculator.phoneMonthlyTotal(), amount(c.running[i])) << c.fee << " month " << i + 1;
            EXPECT_EQ(calculator.ispMonthlyTotal(), amount(c.running[i])) << c.fee << " month " << i + 1;
        }
        Totals totals = calculator.finalTotals();
        EXPECT_EQ(totals.phoneMonthly, amount(c.label)) << c.fee;
        EXPECT_EQ(totals.ispMonthly, amount(c.label)) << c.fee;
        // The text keeps its decimal point even when no decimals follow.
        EXPECT_EQ(calculator.totalTexts().phoneMonthly, c.labelText) << c.fee;
    }
}

TEST(Totals, RowTotalAddsTheWrittenAmountsAndThePeriodTotalTheExactSums) {
    FlatRate rates(amount("2.5"));
    CostInputs inputs = withAccount(6, 0);
    CostCalculator calculator(inputs, rates);
    Money phone = calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 1);
    // 5400 an hour is 1.5 for one second. Together with the phone cost of 2.5 this gives two
    // halves, which the ways of rounding treat differently.
    Money isp = calculator.sessionIspCost(1, amount("5400"));
    ASSERT_EQ(phone, amount("2.5"));
    ASSERT_EQ(isp, amount("1.5"));
    // A row adds its amounts as written, halves away from zero: 3 + 2 is 5.
    EXPECT_EQ(calculator.rowTotal(phone, isp), amount("5"));
    Totals totals = calculator.finalTotals();
    // The totals round halves to even, so both 2.5 and 1.5 become 2. The period total rounds the
    // exact sum, 4.0, and so differs from the row's 5.
    EXPECT_EQ(totals.phoneUsage, amount("2"));
    EXPECT_EQ(totals.ispUsage, amount("2"));
    EXPECT_EQ(totals.period, amount("4"));
    EXPECT_EQ(totals.hours, "00:00:01");
    EXPECT_EQ(totals.totalSeconds, 1);

    // Negative halves also move away from zero: -3 and -2 make -5.
    EXPECT_EQ(calculator.rowTotal(amount("-2.5"), amount("-1.5")), amount("-5"));
}

TEST(Totals, AreZeroForAPeriodWithoutLines) {
    FlatRate rates{Money()};
    CostInputs inputs = withAccount(30, 60);
    // The monthly fee is set on purpose: it is added by monthChange, which is not called here, so
    // the totals must stay zero.
    inputs.phoneMonthlyFee = amount("10");
    Totals totals = CostCalculator(inputs, rates).finalTotals();
    for (Money value :
         {totals.period, totals.phoneMonthly, totals.phoneUsage, totals.ispMonthly, totals.ispUsage})
        EXPECT_TRUE(value.isZero());
    EXPECT_EQ(totals.calls, 0);
    EXPECT_EQ(totals.hours, "00:00:00");
}

TEST(Totals, KeepFourDecimalsWithDecNumberFour) {
    FlatRate rates(amount("0.0001"));
    CostInputs inputs;
    inputs.decimals = 4;
    CostCalculator calculator(inputs, rates);
    calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 3);
    // One unit is 0.0001, the smallest amount, so any rounding to fewer decimals would show up as
    // zero.
    EXPECT_EQ(calculator.rowTotal(Money::fromUnits(3), Money::fromUnits(1)), Money::fromUnits(4));
    EXPECT_EQ(calculator.finalTotals().period, amount("0.0003"));
}

TEST(Texts, CellsAndLabelsUseTheNumberFormatsAndTheCurrencyForm) {
    struct Case {
        const char* why;
        LocaleConventions locale;
        int decimals;
        const char* phone;
        const char* isp;
        RowTexts row;
        TotalTexts labels;
    };
    // Row cells round halves away from zero, labels to even. So 0.125 is 0,13 in the row, where
    // the total is 12000.5 + 0.13, but 0,12 in the label, where the exact 12000.625 becomes
    // 12.000,62. The currency form keeps its full decimals, as in $1,234.5680 against 1,234.568 in
    // the cell, and shows a negative total in brackets.
    const Case cases[] = {
        {"DecNumber 0",
         LocaleConventions::english(),
         0,
         "2.5",
         "1.5",
         {"3.", "2.", "5."},
         {"0.", "2.", "0.", "2.", "$4", "00:00:01"}},
        {"decimal comma",
         LocaleConventions::indonesian(),
         2,
         "12000.5",
         "0.125",
         {"12.000,5", "0,13", "12.000,63"},
         {"0,", "12.000,5", "0,", "0,12", "Rp12.000,62", "00:00:01"}},
        {"refund",
         LocaleConventions::english(),
         0,
         "-2.5",
         "0",
         {"-3.", "0.", "-3."},
         {"0.", "-2.", "0.", "0.", "($2)", "00:00:01"}},
        {"DecNumber 4",
         LocaleConventions::english(),
         4,
         "1234.5679",
         "0.0001",
         {"1,234.5679", "0.0001", "1,234.568"},
         {"0.", "1,234.5679", "0.", "0.0001", "$1,234.5680", "00:00:01"}},
    };
    for (const Case& c : cases) {
        FlatRate rates{amount(c.phone)};
        CostInputs inputs = withAccount(6, 0);
        inputs.decimals = c.decimals;
        inputs.locale = c.locale;
        CostCalculator calculator(inputs, rates);
        Money phone = calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 1);
        // Multiplied by 3600 to make an hourly charge, so that one second costs exactly the amount
        // in the table.
        Money isp = calculator.sessionIspCost(1, amount(c.isp).mulDiv(3600, 1));
        RowTexts row = calculator.rowTexts(phone, isp);
        EXPECT_EQ(row.phone, c.row.phone) << c.why;
        EXPECT_EQ(row.isp, c.row.isp) << c.why;
        EXPECT_EQ(row.total, c.row.total) << c.why;
        TotalTexts labels = calculator.totalTexts();
        EXPECT_EQ(labels.phoneMonthly, c.labels.phoneMonthly) << c.why;
        EXPECT_EQ(labels.phoneUsage, c.labels.phoneUsage) << c.why;
        EXPECT_EQ(labels.ispMonthly, c.labels.ispMonthly) << c.why;
        EXPECT_EQ(labels.ispUsage, c.labels.ispUsage) << c.why;
        EXPECT_EQ(labels.total, c.labels.total) << c.why;
        EXPECT_EQ(labels.hours, c.labels.hours) << c.why;
    }
}

TEST(Texts, AnEmptyFormatWritesAndAddsTheAmountsUnrounded) {
    CostInputs inputs = withAccount(6, 0);
    inputs.formatNumber = "";
    inputs.shortNumber = "";
    inputs.phoneMonthlyFee = amount("10.5");
    FlatRate rates{Money()};
    CostCalculator calculator(inputs, rates);
    for (unsigned month : {9u, 10u, 11u})
        calculator.monthChange(month);
    // Three times 10.5 with no rounding between the months. Rounding at each step, as in the
    // monthly fee test above, would give 32.5.
    EXPECT_EQ(calculator.phoneMonthlyTotal(), amount("31.5"));
    EXPECT_EQ(calculator.totalTexts().phoneMonthly, "32");
    RowTexts row = calculator.rowTexts(amount("2.5"), amount("1.5"));
    EXPECT_EQ(row.phone, "2.5");
    EXPECT_EQ(row.isp, "1.5");
    EXPECT_EQ(row.total, "4") << "each amount as shown, rounded halves to even";
}

class AccountFeesTest : public SettingsFileTest {};

TEST_F(AccountFeesTest, EveryAccountPaysTheFeeOfTheFirstAccountOfItsName) {
    // The accounts differ by blanks and by case to show which names count as equal.
    settings.addIspAccount({"Net", "10", "100"});
    settings.addIspAccount({" Net ", "20", "200"});
    settings.addIspAccount({"Other", "5.75", "0"});
    settings.addIspAccount({"net", "", ""});
    cISPFee snapshot(settings);
    std::vector<Money> fees = snapshot.monthlyFees();
    // Blanks around a name are ignored, so the second account takes the 10 of the first and its
    // own 20 is not used. The fraction of 5.75 is cut off, leaving 5. Case matters: "net" does not
    // get the 10 of "Net".
    EXPECT_EQ(fees, (std::vector<Money>{Money::whole(10), Money::whole(10), Money::whole(5), Money()}));

    settings.write(keys::ISPFeeIdx, "0");
    // A new object is made after the write, because the first one holds the fees as they were
    // read.
    cISPFee none(settings);
    EXPECT_TRUE(none.monthlyFees().empty());
}

TEST(SessionPhoneCost, AHugeRateOverALongCallIsOverflowNamingItsFeeEntry) {
    // Cost=1e12 per second over 30 minutes is 1.8e15 whole units: beyond the range of amounts.
    Tariff tariff =
        Tariff::build({{"Sunday", "00:00:00", "23:59:59", "1"}, {"Default", "00:00:00", "23:59:59", "1e12"}},
                      {}, {}, true, true, "/");
    // A real tariff is needed here, since the message takes the number of the fee entry from the
    // band.
    SnapshotRates rates(tariff, LocaleConventions::english());
    CostCalculator calculator({}, rates);
    try {
        calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 1800);
        FAIL() << "no overflow";
    } catch (const winglue::RuntimeError& error) {
        // The entry number counts across categories: Default is the second entry in the list
        // though the first of its kind, hence [2] in the text below.
        EXPECT_EQ(error.number(), 6);
        EXPECT_EQ(error.description(),
                  "Overflow: [2] Cost (per second) over a call of 1800 seconds leaves the "
                  "range of amounts");
    }
    // The failed session must leave the total as it was, so that the calculator can go on with the
    // next call.
    EXPECT_EQ(calculator.phoneUsageTotal(), Money()) << "nothing half-added";
    // The same rate over one second still prices.
    EXPECT_EQ(calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 1), Money::whole(1'000'000'000'000));
}

TEST(Fees, TotalsBeyondTheRangeAreOverflowNamingTheSetting) {
    // Half the range plus one unit, 2 to the power of 62: one such amount fits, but two together
    // are one unit past INT64_MAX.
    FlatRate rates(Money::fromUnits(INT64_MAX / 2 + 1));
    CostInputs inputs;
    inputs.phoneDialFee = Money::fromUnits(INT64_MAX / 2 + 1);
    CostCalculator calculator(inputs, rates);
    // The first fee fits and brings the phone total to just over half the range.
    calculator.dialFee();
    try {
        calculator.dialFee();
        FAIL() << "no overflow";
    } catch (const winglue::RuntimeError& error) {
        EXPECT_EQ(error.number(), 6);
        EXPECT_NE(error.description().find("[Phone] PreConnectFee"), std::string::npos)
            << error.description();
    }
    try {
        // The cost of this one second fits by itself, and only adding it to the first dial fee
        // overflows. The message therefore names the total and not a fee setting.
        calculator.sessionPhoneCost(makeTime(9, 0, 0), kMonday, 1);
        FAIL() << "no overflow";
    } catch (const winglue::RuntimeError& error) {
        EXPECT_NE(error.description().find("phone usage total"), std::string::npos) << error.description();
    }
}
