/*
 * Checks the running cost of a month against the search that prices the same calls from the store,
 * and the budget levels against a table of settings. Each meter case first reads the meter while
 * the store ends in an open call, then adds the hang-up line for that same moment and runs the
 * search over the completed store. The two prices must agree, so the expected amounts come from
 * the search and are not written out. A call that runs into a new month needs two searches, one
 * for the month of the reading and one for the month the call began in.
 */
#include "search/MonthMeter.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

using namespace search;
using logformat::makeDate;
using logformat::makeTime;
using settings::Money;

namespace {

// Bands: 00:00:00-07:59:59 at 2 a second, 08:00:00-23:59:59 at 5; one account at 3600 an hour
// with a monthly fee of 7; a phone monthly fee of 10; two decimals.
const std::vector<Setting> kTariff = {
    {"General", "DllVersion", "5"},
    {"General", "PreConnect", "Dialing"},
    {"General", "DecNumber", "2"},
    {"General", "PhoCoIndex", "2"},
    {"General", "ISPFeeIdx", "1"},
    {"General", "PhoneMonthly", "10"},
    {"ISP", "ConnectString", "Connection"},
    {"ISP", "DisconnectString", "Hanging up"},
    {"ISP", "DateFormat", "mm-dd-yyyy"},
    {"1", "Name", "Default"},
    {"1", "TF", "00:00:00"},
    {"1", "TT", "07:59:59"},
    {"1", "Cost", "2"},
    {"2", "Name", "Default"},
    {"2", "TF", "08:00:00"},
    {"2", "TT", "23:59:59"},
    {"2", "Cost", "5"},
    {"ISP1", "Acc", "Net"},
    {"ISP1", "Monthly", "7"},
    {"ISP1", "Charges", "3600"},
};

// Gives the dial and connect lines without a hang-up, so a store that ends with them has a call
// still open. Another account name lets a case use one that kTariff does not configure.
std::vector<std::string> call(const std::string& date, const std::string& from,
                              const std::string& account = "Net") {
    return {logLine(date, from, "Dialing.-" + account), logLine(date, from, "Connection 115200bps")};
}
std::string hangUp(const std::string& date, const std::string& time) {
    return logLine(date, time, "Hanging up");
}

struct Case {
    std::string name;
    std::vector<Setting> settings;  // on top of kTariff
    std::vector<std::string> store; // ends with the call in progress
    logformat::LocalDateTime now;
    // This differs from the month of `now` when the call runs past the end of a month, as in
    // NewMonthDuringTheCall.
    Period callMonth; // the month whose search prices the call
};

// GoogleTest finds this by its name and prints the case name in failures; without it, the raw
// bytes of the struct would be shown.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Period kSeptember{makeDate(2000, 9, 1), makeDate(2000, 9, 30)};
const Period kOctober{makeDate(2000, 10, 1), makeDate(2000, 10, 31)};

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

// The times are picked to straddle a limit. From 07:59:50 to 08:10:00, 10 seconds fall in the
// first band and 600 in the second. The free minutes case uses 50 of 60 in an earlier call, so 10
// are left for a call of 20 minutes. A call from 23:50 to 00:20 leaves September, while the one
// from October 1 to 2 crosses midnight but stays in its month.
std::vector<Case> cases() {
    return {
        {"BandChangesDuringTheCall",
         {},
         call("09-15-2000", "07:59:50"),
         {makeDate(2000, 9, 15), makeTime(8, 10, 0)},
         kSeptember},
        {"FreePhoneSecondsNotYetUsed",
         {{"Phone", "FreeTime", "60"}},
         call("09-15-2000", "10:00:00"),
         {makeDate(2000, 9, 15), makeTime(10, 0, 45)},
         kSeptember},
        {"FreeProviderMinutesRunOutDuringTheCall",
         {{"General", "FreeTime", "60"}, {"Phone", "FreeTime", "60"}},
         join({call("09-02-2000", "10:00:00"),
               {hangUp("09-02-2000", "10:50:00")},
               call("09-15-2000", "10:00:00")}),
         {makeDate(2000, 9, 15), makeTime(10, 20, 0)},
         kSeptember},
        {"NewMonthDuringTheCall",
         {},
         join({call("09-02-2000", "10:00:00"),
               {hangUp("09-02-2000", "10:05:00")},
               call("09-30-2000", "23:50:00")}),
         {makeDate(2000, 10, 1), makeTime(0, 20, 0)},
         kSeptember},
        {"NewMonthAfterCallsOfThisMonth",
         {},
         join({call("10-01-2000", "09:00:00"),
               {hangUp("10-01-2000", "09:01:00")},
               call("10-01-2000", "23:50:00")}),
         {makeDate(2000, 10, 2), makeTime(0, 10, 0)},
         kOctober},
        {"AccountWithoutHourlyCharge",
         {{"ISP1", "Charges", "0"}, {"General", "PreConnect", "Dialing"}, {"ISP", "PreConnectFee", "3"}},
         call("09-15-2000", "12:00:00"),
         {makeDate(2000, 9, 15), makeTime(12, 30, 0)},
         kSeptember},
        {"AccountNotConfigured",
         {{"Phone", "PreConnectFee", "1.5"}},
         call("09-15-2000", "12:00:00", "Elsewhere"),
         {makeDate(2000, 9, 15), makeTime(12, 30, 0)},
         kSeptember},
    };
}

class MonthMeterCase : public testing::TestWithParam<Case> {};

// The meter's reading at a moment is what the search gives once the store holds the disconnect
// line of that moment: the month's total of the current month's search, and the call's row in the
// search of the month it began in.
TEST_P(MonthMeterCase, PricesTheRunningCallAsTheSearchWill) {
    const Case& c = GetParam();
    StoreFixture fixture;
    fixture.write(kTariff);
    // Written after kTariff so that a case's entry takes the place of the one with the same key,
    // such as Charges 0 over 3600.
    fixture.write(c.settings);
    const auto locale = engine::LocaleConventions::english();
    fixture.writeStore(c.store);
    auto snapshot = [&] { return takeSnapshot(fixture.settings, RefreshVar(fixture.settings, 5), locale); };
    MonthMeter meter(snapshot(), fixture.store(), c.now.date, locale);
    ASSERT_TRUE(meter.openCall());
    // The reading has to be taken before the store is rewritten below, while the call is still
    // open.
    MonthMeter::Reading reading = meter.at(c.now);
    // Stops the test here if there is no call, because the comparisons below dereference
    // reading.call.
    ASSERT_TRUE(reading.call);

    std::vector<std::string> ended = c.store;
    auto ymd = logformat::ymd(c.now.date);
    char date[32], time[64];
    // The order and the zero padding must match the DateFormat mm-dd-yyyy in kTariff, or the added
    // line would not carry a date the search can read.
    std::snprintf(date, sizeof date, "%02u-%02u-%04d", unsigned(ymd.month()), unsigned(ymd.day()),
                  int(ymd.year()));
    long seconds = long(c.now.time.count());
    // Splits the seconds since midnight: 29400 gives 29400 / 3600 = 8, 490 % 60 = 10 and 29400 %
    // 60 = 0, so 08:10:00.
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    ended.push_back(hangUp(date, time));
    fixture.writeStore(ended);

    // The month's total belongs to the month of `now`, even if the call began in the month before.
    PeriodSearch month(snapshot(), fixture.store(), currentMonthPeriod(c.now.date), locale);
    month.run();
    EXPECT_EQ(reading.monthTotal, month.totalValues().period);
    EXPECT_EQ(meter.period(), currentMonthPeriod(c.now.date));

    PeriodSearch callMonth(snapshot(), fixture.store(), c.callMonth, locale);
    callMonth.run();
    // The hang-up was added at the end of the store, so the call it closes is expected in the last
    // row. The check of the row's kind comes before its amounts are compared.
    const RowValues row = callMonth.rows().values(callMonth.rows().size() - 1);
    ASSERT_EQ(row.kind, RowKind::Call);
    EXPECT_EQ(reading.call->seconds, row.seconds);
    EXPECT_EQ(reading.call->phone, row.phone);
    EXPECT_EQ(reading.call->isp, row.isp);
    // The total inside the call's reading is that of the month the call began in, whereas
    // monthTotal above follows the month of `now`.
    EXPECT_EQ(reading.call->period, callMonth.totalValues().period);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Calls, MonthMeterCase, testing::ValuesIn(cases()),
                         [](const auto& test) { return test.param.name; });

TEST(MonthMeter, WithoutAnOpenCallReadsTheMonthAsItStands) {
    StoreFixture fixture;
    fixture.write(kTariff);
    // The hang-up closes the one call in the store, which leaves the meter nothing to add as time
    // passes.
    fixture.writeStore(join({call("09-02-2000", "10:00:00"), {hangUp("09-02-2000", "10:01:00")}}));
    const auto locale = engine::LocaleConventions::english();
    MonthMeter meter(takeSnapshot(fixture.settings, RefreshVar(fixture.settings, 5), locale), fixture.store(),
                     makeDate(2000, 9, 20), locale);
    EXPECT_FALSE(meter.openCall());
    // 60 s at 5, 60 s of the account at 3600 an hour, the monthly fees 10 and 7.
    EXPECT_EQ(meter.total(), Money::whole(300 + 60 + 10 + 7));
    MonthMeter::Reading reading = meter.at({makeDate(2000, 9, 20), makeTime(12, 0, 0)});
    EXPECT_EQ(reading.monthTotal, meter.total());
    EXPECT_FALSE(reading.call);
}

struct LevelCase {
    std::string budget, warnAt;
    // Whole units of money; the test passes it through Money::whole.
    int64_t spent;
    BudgetLevel level;
    std::string unreadable = {}; // why the budget cannot be read
};

TEST(Budget, LevelsFromTheSettings) {
    // With a budget of 100 and no WarnAt, 79 is under and 80 warns, so the level defaults to 80
    // percent. The values 0, abc and 150 fall back to that default, while 50 and 100 are used as
    // given. With a budget of 100.5 and a level of 100, spending 100 is still under. 4294967346 is
    // 2^32 + 50 and would warn at 50 if it wrapped.
    const std::vector<LevelCase> table = {
        {"", "", 1'000'000, BudgetLevel::None},
        {"0", "", 5, BudgetLevel::None},
        {"-5", "", 5, BudgetLevel::None},
        {"100", "", 79, BudgetLevel::Under},
        {"100", "", 80, BudgetLevel::Warning},
        {"100", "", 100, BudgetLevel::UsedUp},
        {"100", "50", 50, BudgetLevel::Warning},
        {"100", "0", 79, BudgetLevel::Under},
        {"100", "abc", 80, BudgetLevel::Warning},
        {"100", "150", 80, BudgetLevel::Warning},
        {"100.5", "100", 100, BudgetLevel::Under},
        // A level beyond 32 bits is no level, not the small number it wraps around to.
        {"100", "4294967346", 50, BudgetLevel::Under},
        {"100", "4294967346", 80, BudgetLevel::Warning},
        // A budget that is no amount, or beyond the range of amounts, is read as no budget and says so.
        {"abc", "", 1'000'000, BudgetLevel::None,
         "Type mismatch: [Budget] Monthly is \"abc\", not an amount"},
        {"12,50", "", 1'000'000, BudgetLevel::None,
         "Type mismatch: [Budget] Monthly is \"12,50\", not an amount"},
        {"1e20", "", 1'000'000, BudgetLevel::None,
         "Overflow: [Budget] Monthly is \"1e20\", beyond the range of amounts"},
        {"1000000000000000", "", 5, BudgetLevel::None,
         "Overflow: [Budget] Monthly is \"1000000000000000\", beyond the range of amounts"},
    };
    for (const LevelCase& c : table) {
        // A new fixture for each row keeps a WarnAt written by one row from reaching the next.
        StoreFixture fixture;
        fixture.ini.WriteINI("Budget", "Monthly", c.budget);
        // An empty warnAt leaves the key out altogether, whereas an empty budget is still written
        // as an empty value.
        if (!c.warnAt.empty())
            fixture.ini.WriteINI("Budget", "WarnAt", c.warnAt);
        Budget budget = readBudget(fixture.settings);
        EXPECT_EQ(budgetLevel(budget, Money::whole(c.spent)), c.level)
            << "budget " << c.budget << " warn at " << c.warnAt << " spent " << c.spent;
        // No row writes anything besides Monthly and WarnAt, so hanging up has to be off by
        // default.
        EXPECT_FALSE(budget.hangUp);
        // Compared for readable budgets too, where the text must be empty.
        EXPECT_EQ(budget.unreadable, c.unreadable);
    }
}

} // namespace
