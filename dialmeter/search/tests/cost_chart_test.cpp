#include "search/CostChart.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

using namespace search;
using logformat::makeDate;
using settings::Money;

namespace {

// Bands: 00:00:00-07:59:59 at 2 a second, 08:00:00-23:59:59 at 5; one account at 3600 an hour
// with a monthly fee of 7 and 30 free minutes a month; a phone monthly fee of 10.5, a dial fee
// of 0.25 and a connection fee of 0.125; no decimals, so that the totals round.
const std::vector<Setting> kTariff = {
    {"General", "DllVersion", "5"},
    {"General", "PreConnect", "Dialing"},
    {"General", "DecNumber", "0"},
    {"General", "PhoCoIndex", "2"},
    {"General", "ISPFeeIdx", "1"},
    {"General", "PhoneMonthly", "10.5"},
    {"General", "FreeTime", "30"},
    {"Phone", "PreConnectFee", "0.25"},
    {"ISP", "PreConnectFee", "0.125"},
    {"ISP", "ConnectString", "Conn"},
    {"ISP", "DisconnectString", "Hang"},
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

// A whole call: dial and connect at `date` `from`, hang-up at `endDate` `to`.
std::vector<std::string> call(const std::string& date, const std::string& from, const std::string& endDate,
                              const std::string& to) {
    return {logLine(date, from, "Dialing.-Net"), logLine(date, from, "Conn 115200bps"),
            logLine(endDate, to, "Hang")};
}

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

const std::vector<std::string> kYear = join({
    call("01-10-2000", "10:00:00", "01-10-2000", "10:40:00"),
    call("01-31-2000", "23:50:00", "02-01-2000", "00:20:00"), // into the next month
    call("02-14-2000", "23:59:00", "02-15-2000", "00:01:00"), // across midnight
    call("02-14-2000", "09:00:00", "02-14-2000", "09:00:30"),
    call("04-30-2000", "23:30:00", "05-01-2000", "00:30:00"),
    {logLine("06-01-2000", "08:00:00", "Modem reset.")}, // a month with a line and no call
    call("09-30-2000", "23:55:00", "10-01-2000", "00:05:00"),
    call("12-01-2000", "12:00:00", "12-01-2000", "12:10:00"),
    call("12-31-2000", "23:00:00", "01-01-2001", "01:00:00"), // past the end of the period
});

struct Case {
    std::string name;
    Period period;
    ChartSpan span;
    std::size_t bars;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CostChartCase : public testing::TestWithParam<Case> {};

// Whatever the period, the bars (and the fees kept apart from the days) add up to what the search
// charged, part by part, and the chart carries the totals the Cost page shows.
TEST_P(CostChartCase, BarsAddUpToTheSearchTotals) {
    const Case& c = GetParam();
    StoreFixture fixture;
    fixture.write(kTariff);
    fixture.writeStore(kYear);
    const auto locale = engine::LocaleConventions::english();
    PeriodSearch search(takeSnapshot(fixture.settings, RefreshVar(fixture.settings, 5), locale),
                        fixture.store(), c.period, locale);
    search.run();
    CostChart chart = costChart(search, {});

    EXPECT_EQ(chart.span, c.span);
    EXPECT_EQ(chart.bars.size(), c.bars);
    EXPECT_FALSE(chart.budgetLine);
    Money phone = chart.feesPhone, isp = chart.feesIsp;
    int64_t calls = 0, seconds = 0;
    for (const ChartBar& bar : chart.bars) {
        phone += bar.phone;
        isp += bar.isp;
        calls += bar.calls;
        seconds += bar.seconds;
    }
    const engine::Totals exact = search.exactTotals();
    EXPECT_EQ(phone, exact.phoneMonthly + exact.phoneUsage);
    EXPECT_EQ(isp, exact.ispMonthly + exact.ispUsage);
    EXPECT_EQ(phone + isp, exact.period);
    EXPECT_EQ(calls, search.calls());
    EXPECT_EQ(seconds, exact.totalSeconds);
    EXPECT_EQ(chart.totals.period, search.totalValues().period);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, CostChartCase,
    testing::Values(
        Case{"JanuaryIntoFebruary", {makeDate(2000, 1, 1), makeDate(2000, 1, 31)}, ChartSpan::Days, 31},
        Case{"FebruaryAcrossMidnight", {makeDate(2000, 2, 1), makeDate(2000, 2, 29)}, ChartSpan::Days, 29},
        Case{"MarchWithoutCalls", {makeDate(2000, 3, 1), makeDate(2000, 3, 31)}, ChartSpan::Days, 31},
        Case{"JuneOnlyALine", {makeDate(2000, 6, 1), makeDate(2000, 6, 30)}, ChartSpan::Days, 30},
        Case{"OneDay", {makeDate(2000, 2, 14), makeDate(2000, 2, 14)}, ChartSpan::Days, 1},
        Case{"TwelveMonths", {makeDate(2000, 1, 1), makeDate(2000, 12, 31)}, ChartSpan::Months, 12},
        Case{"PartMonths", {makeDate(2000, 1, 20), makeDate(2000, 5, 10)}, ChartSpan::Months, 5}),
    [](const auto& test) { return test.param.name; });

class CostChartBars : public testing::Test {
protected:
    CostChart chartOf(Period period, const std::string& budget = {}) {
        fixture.write(kTariff);
        fixture.ini.WriteINI("Budget", "Monthly", budget);
        fixture.writeStore(kYear);
        const auto locale = engine::LocaleConventions::english();
        search.emplace(takeSnapshot(fixture.settings, RefreshVar(fixture.settings, 5), locale),
                       fixture.store(), period, locale);
        search->run();
        return costChart(*search, readBudget(fixture.settings));
    }
    StoreFixture fixture;
    std::optional<PeriodSearch> search;
};

// A call counts on the day it began, as the list shows it; the fees of January and of February
// (charged by the hang-up after the period) stay apart from the days.
TEST_F(CostChartBars, DaysTakeTheirCallsAndLeaveTheFeesApart) {
    CostChart chart = chartOf({makeDate(2000, 1, 1), makeDate(2000, 1, 31)}, "310");
    // 40 minutes at 5 a second, the dial fee; 40 minutes at 3600 an hour less 30 free, the
    // connection fee.
    EXPECT_EQ(chart.bars[9].phone, Money::whole(12000) + Money::fromUnits(2500));
    EXPECT_EQ(chart.bars[9].isp, Money::whole(600) + Money::fromUnits(1250));
    EXPECT_EQ(chart.bars[9].calls, 1);
    EXPECT_EQ(chart.bars[30].seconds, 30 * 60);
    EXPECT_EQ(chart.bars[30].calls, 1);
    // January's fees, then February's on top of January's total rounded to no decimals (10.5 to
    // 11), as the search charges them.
    EXPECT_EQ(chart.feesPhone, Money::fromUnits(105000) + Money::whole(11));
    EXPECT_EQ(chart.feesIsp, Money::whole(14));
    EXPECT_EQ(chart.budgetLine, Money::whole(10));
}

// Per month, each month's bar holds its fees; the fees a hang-up after the period charged go into
// the last month, where its call is listed.
TEST_F(CostChartBars, MonthsHoldTheirFees) {
    CostChart chart = chartOf({makeDate(2000, 1, 1), makeDate(2000, 12, 31)}, "300");
    EXPECT_EQ(chart.bars[2].total(), Money());
    // June: a line and no call; the fee with the rounding of the total before it.
    EXPECT_EQ(chart.bars[5].phone, Money::whole(11));
    EXPECT_EQ(chart.bars[5].isp, Money::whole(7));
    EXPECT_EQ(chart.bars[5].calls, 0);
    EXPECT_EQ(chart.bars[2].first, makeDate(2000, 3, 1));
    EXPECT_EQ(chart.bars[2].last, makeDate(2000, 3, 31));
    EXPECT_EQ(chart.budgetLine, Money::whole(300));
    EXPECT_EQ(chart.feesPhone, Money());
    EXPECT_EQ(chart.bars[11].calls, 2);
}

} // namespace
