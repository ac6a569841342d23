/*
 * Runs whole searches over small stores written to a fixture and compares the resulting rows,
 * totals, call counts and passed-over lines with figures worked out by hand. A table of scenarios
 * feeds one parameterized test, and the separate tests after it cover what the table cannot
 * express: errors, memory, line ends, locale, stepping and typed values. In both, control runs one
 * way: settings and store are written first, RefreshVar turns the settings into the search's
 * input, the constructor takes input, store and period, and run() or repeated step() calls fill
 * the rows and totals. That order matters, because a tariff edited after construction no longer
 * reaches the search.
 */
#include "engine/Report.h"
#include "search/PeriodSearch.h"
#include "support/StoreFixture.h"

#include "winglue/RuntimeError.h"

#include "testsupport/HeapCount.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace search;
using logformat::makeDate;

namespace {

// A tariff of one all-day band at 1 per second, one account at 3600 an hour, two decimals.
const std::vector<Setting> kBase = {
    {"General", "DllVersion", "5"},
    {"General", "PreConnect", "Dialing"},
    {"General", "DecNumber", "2"},
    {"General", "PhoCoIndex", "1"},
    {"General", "ISPFeeIdx", "1"},
    {"ISP", "ConnectString", "Connection established"},
    {"ISP", "DisconnectString", "Hanging up"},
    {"ISP", "DateFormat", "mm-dd-yyyy"},
    {"1", "Name", "Default"},
    {"1", "TF", "00:00:00"},
    {"1", "TT", "00:00:00"},
    {"1", "Cost", "1"},
    {"ISP1", "Acc", "MyISP"},
    {"ISP1", "Monthly", "0"},
    {"ISP1", "Charges", "3600"},
};

// The text begins with the PreConnect setting "Dialing", and the account name follows the hyphen.
// The default name equals ISP1's Acc, so the provider's charge applies; a name no account carries
// still appears in the row but costs nothing on the provider's side.
std::string dial(const std::string& date, const std::string& time, const std::string& name = "MyISP") {
    return logLine(date, time, "Dialing.-" + name);
}
// The ConnectString of kBase covers just the start of this text, so a match on part of the line is
// enough. The speed is passed as text so that a test can also give one that is not a number.
std::string connect(const std::string& date, const std::string& time, const std::string& speed = "115200") {
    return logLine(date, time, "Connection established at " + speed + "bps.");
}
// The setting "Hanging up" again matches only part of the text. This line closes the call opened
// by the latest connect line.
std::string hangUp(const std::string& date, const std::string& time) {
    return logLine(date, time, "Hanging up the modem.");
}

// One row of the scenario table. The fields are filled by position, so their order here must agree
// with the initializers in scenarios().
struct Scenario {
    std::string name;
    std::vector<Setting> settings; // on top of kBase
    // Store lines in file order. An empty string stands for an empty line, and the test expects
    // exactly these to be counted as passed over.
    std::vector<std::string> store;
    Period period;
    std::vector<std::string> rows; // cells joined with "|"
    SearchTotals totals;
    // Connect lines inside the period, whether or not a hang-up followed. Fee rows do not count: a
    // call with a Connect Fee row gives two rows but one call.
    int64_t calls;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scenario. Without it a failure would print the object's raw bytes instead of the scenario's
// name.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

// Both ends belong to the period: a call begun on 9/30 is still listed. Its length matters too,
// since the provider's free time is granted for this period but not for one of seven days.
const Period kSeptember{makeDate(2000, 9, 1), makeDate(2000, 9, 30)};

// Amounts follow from the base tariff. A connect at 10:00:05 and a hang-up at 10:10:05 make 600
// seconds: 600 x 1 for the phone and 600 / 3600 x 3600 = 600 for the provider, 1,200 together. A
// whole amount in a row ends in a bare decimal point, while the grand total has a currency sign
// and fixed decimals. Monthly fees are charged per month touched: a call from 9/30 into October
// takes 10 twice and 7 twice, so 20 + 1,200 + 14 + 1,200 = 2,434.
std::vector<Scenario> scenarios() {
    // Phone FreeTime counts seconds per call: of 100 seconds 40 are charged, at 5 each 200.
    // General FreeTime counts minutes over the period: after a call of 50 minutes 10 remain, so
    // the next, of 20 minutes, pays for 600 seconds. The band in force at the connect prices the
    // whole call: 610 seconds x 2 = 1,220. With no decimals, a row shows 2.5 as 3 and 1.5 as 2 and
    // adds these to 5, whereas the totals show both as 2 and add up to 4.
    return {
        {"PlainCall",
         {},
         {dial("09-01-2000", "10:00:00"), connect("09-01-2000", "10:00:05"),
          hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:05|00:10:00|MyISP|115,200|600.|600.|1,200."},
         {"0.", "600.", "0.", "600.", "$1,200.00", "00:10:00"},
         1},
        // An empty line is passed over (counted below), not the store's end.
        {"EmptyFirstLineIsPassedOver",
         {},
         {"", connect("09-01-2000", "10:00:05"), hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:05|00:10:00||115,200|600.|0.|600."},
         {"0.", "600.", "0.", "0.", "$600.00", "00:10:00"},
         1},
        {"DialAndConnectFeesShareOneFeeRow",
         {{"Phone", "PreConnectFee", "50"}, {"ISP", "PreConnectFee", "25"}},
         {dial("09-01-2000", "10:00:00"), connect("09-01-2000", "10:00:05"),
          hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:00|Connect Fee|*||50.|25.|75.",
          "9/1/2000|10:00:05|00:10:00|MyISP|115,200|600.|600.|1,200."},
         {"0.", "650.", "0.", "625.", "$1,275.00", "00:10:00"},
         1},
        {"OnlyTheIspFeeGivesAFeeRowOfItsOwn",
         {{"ISP", "PreConnectFee", "25"}},
         {dial("09-01-2000", "10:00:00"), connect("09-01-2000", "10:00:05"),
          hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:05|Connect Fee|*|*|0.|25.|25.",
          "9/1/2000|10:00:05|00:10:00|MyISP|115,200|600.|600.|1,200."},
         {"0.", "600.", "0.", "625.", "$1,225.00", "00:10:00"},
         1},
        {"CallAcrossMidnightIntoTheNextMonth",
         {{"General", "PhoneMonthly", "10"}, {"ISP1", "Monthly", "7"}},
         {dial("09-30-2000", "23:49:55"), connect("09-30-2000", "23:50:00"),
          hangUp("10-01-2000", "00:10:00")},
         kSeptember,
         {"9/30/2000|23:50:00|00:20:00|MyISP|115,200|1,200.|1,200.|2,400."},
         {"20.", "1,200.", "14.", "1,200.", "$2,434.00", "00:20:00"},
         1},
        {"HangUpTwoDaysLaterOutsideThePeriod",
         {},
         {dial("09-01-2000", "22:59:55"), connect("09-01-2000", "23:00:00"),
          hangUp("09-03-2000", "01:00:00")},
         {makeDate(2000, 9, 1), makeDate(2000, 9, 1)},
         {"9/1/2000|23:00:00|02:00:00|MyISP|115,200|7,200.|7,200.|14,400."},
         {"0.", "7,200.", "0.", "7,200.", "$14,400.00", "02:00:00"},
         1},
        {"OlderLibraryChargesTheFirstAccount",
         {{"General", "DllVersion", "4"},
          {"General", "ISPFeeIdx", "2"},
          {"ISP2", "Acc", "Other"},
          {"ISP2", "Monthly", "0"},
          {"ISP2", "Charges", "7200"}},
         {logLine("09-01-2000", "10:00:00", "Dialing."), connect("09-01-2000", "10:00:05"),
          hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:05|00:10:00|MyISP|115,200|600.|600.|1,200."},
         {"0.", "600.", "0.", "600.", "$1,200.00", "00:10:00"},
         1},
        {"UnknownAccountIsChargedNothingByTheProvider",
         {},
         {dial("09-01-2000", "10:00:00", "Elsewhere"), connect("09-01-2000", "10:00:05"),
          hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:05|00:10:00|Elsewhere|115,200|600.|0.|600."},
         {"0.", "600.", "0.", "0.", "$600.00", "00:10:00"},
         1},
        {"CallWithoutItsEndIsUnknownAtTheNextDialAndAtTheEnd",
         {},
         {dial("09-01-2000", "10:00:00"), connect("09-01-2000", "10:00:05"), dial("09-01-2000", "11:00:00"),
          connect("09-01-2000", "11:00:05", "33600")},
         kSeptember,
         {"9/1/2000|10:00:05|Unknown|MyISP|115,200|0.|0.|0.",
          "9/1/2000|11:00:05|Unknown|MyISP|33,600|0.|0.|0."},
         {"0.", "0.", "0.", "0.", "$0.00", "00:00:00"},
         2},
        {"SecondConnectLeavesTheEarlierRowOpen",
         {},
         {dial("09-01-2000", "10:00:00"), connect("09-01-2000", "10:00:05"),
          connect("09-01-2000", "10:05:05"), hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:05||MyISP|115,200|||", "9/1/2000|10:05:05|00:05:00|MyISP|115,200|300.|300.|600."},
         {"0.", "300.", "0.", "300.", "$600.00", "00:05:00"},
         2},
        {"LinesOutsideThePeriodAreIgnored",
         {},
         {dial("08-31-2000", "10:00:00"), connect("08-31-2000", "10:00:05"), hangUp("08-31-2000", "10:10:05"),
          connect("10-01-2000", "10:00:05"), hangUp("10-01-2000", "10:10:05")},
         kSeptember,
         {},
         {"0.", "0.", "0.", "0.", "$0.00", "00:00:00"},
         0},
        {"AmountsBeyondThirtyTwoBitsStayExact",
         {{"1", "Cost", "1000000"}},
         {dial("09-01-2000", "10:00:00"), connect("09-01-2000", "10:00:05"),
          hangUp("09-01-2000", "10:10:05")},
         kSeptember,
         {"9/1/2000|10:00:05|00:10:00|MyISP|115,200|600,000,000.|600.|600,000,600."},
         {"0.", "600,000,000.", "0.", "600.", "$600,000,600.00", "00:10:00"},
         1},
        // The examples of the costing rules, run through the whole search.
        {"PhoneFreeTime",
         {{"Phone", "FreeTime", "60"}, {"1", "Cost", "5"}, {"General", "ISPFeeIdx", "0"}},
         {connect("09-01-2000", "10:00:00"), hangUp("09-01-2000", "10:00:45"),
          connect("09-01-2000", "11:00:00"), hangUp("09-01-2000", "11:01:40")},
         kSeptember,
         {"9/1/2000|10:00:00|00:00:45||115,200|0.|0.|0.", "9/1/2000|11:00:00|00:01:40||115,200|200.|0.|200."},
         {"0.", "200.", "0.", "0.", "$200.00", "00:02:25"},
         2},
        {"StartBandPricesTheWholeCall",
         {{"General", "PhoCoIndex", "2"},
          {"1", "TT", "07:59:59"},
          {"1", "Cost", "2"},
          {"2", "Name", "Default"},
          {"2", "TF", "08:00:00"},
          {"2", "TT", "23:59:59"},
          {"2", "Cost", "5"},
          {"General", "ISPFeeIdx", "0"}},
         {connect("09-01-2000", "07:59:50"), hangUp("09-01-2000", "08:10:00")},
         kSeptember,
         {"9/1/2000|07:59:50|00:10:10||115,200|1,220.|0.|1,220."},
         {"0.", "1,220.", "0.", "0.", "$1,220.00", "00:10:10"},
         1},
        {"IspFreeHourInAMonthlyPeriod",
         {{"General", "FreeTime", "60"}, {"1", "Cost", "0"}},
         {dial("09-01-2000", "09:59:00"), connect("09-01-2000", "10:00:00"), hangUp("09-01-2000", "10:50:00"),
          connect("09-02-2000", "10:00:00"), hangUp("09-02-2000", "10:20:00"),
          connect("09-03-2000", "10:00:00"), hangUp("09-03-2000", "10:05:00")},
         kSeptember,
         {"9/1/2000|10:00:00|00:50:00|MyISP|115,200|0.|0.|0.",
          "9/2/2000|10:00:00|00:20:00|MyISP|115,200|0.|600.|600.",
          "9/3/2000|10:00:00|00:05:00|MyISP|115,200|0.|300.|300."},
         {"0.", "0.", "0.", "900.", "$900.00", "01:15:00"},
         3},
        {"IspFreeHourNotGrantedInAShortPeriod",
         {{"General", "FreeTime", "60"}, {"1", "Cost", "0"}},
         {dial("09-01-2000", "09:59:00"), connect("09-01-2000", "10:00:00"), hangUp("09-01-2000", "10:50:00"),
          connect("09-02-2000", "10:00:00"), hangUp("09-02-2000", "10:20:00"),
          connect("09-03-2000", "10:00:00"), hangUp("09-03-2000", "10:05:00")},
         {makeDate(2000, 9, 1), makeDate(2000, 9, 7)},
         {"9/1/2000|10:00:00|00:50:00|MyISP|115,200|0.|3,000.|3,000.",
          "9/2/2000|10:00:00|00:20:00|MyISP|115,200|0.|1,200.|1,200.",
          "9/3/2000|10:00:00|00:05:00|MyISP|115,200|0.|300.|300."},
         {"0.", "0.", "0.", "4,500.", "$4,500.00", "01:15:00"},
         3},
        {"MonthlyFeeRoundedAtEveryMonthChange",
         {{"General", "DecNumber", "0"},
          {"General", "PhoneMonthly", "10.5"},
          {"1", "Cost", "0"},
          {"ISP1", "Charges", "0"}},
         {connect("09-01-2000", "10:00:00"), connect("10-01-2000", "10:00:00"),
          connect("11-01-2000", "10:00:00")},
         {makeDate(2000, 9, 1), makeDate(2000, 11, 30)},
         {"9/1/2000|10:00:00|||115,200|||", "10/1/2000|10:00:00|||115,200|||",
          "11/1/2000|10:00:00|Unknown||115,200|0.|0.|0."},
         {"32.", "0.", "0.", "0.", "$32", "00:00:00"},
         3},
        {"RowTotalAddsTheAmountsAsShown",
         {{"General", "DecNumber", "0"}, {"1", "Cost", "0.025"}, {"ISP1", "Charges", "54"}},
         {dial("09-01-2000", "09:59:00"), connect("09-01-2000", "10:00:00"),
          hangUp("09-01-2000", "10:01:40")},
         kSeptember,
         {"9/1/2000|10:00:00|00:01:40|MyISP|115,200|3.|2.|5."},
         {"0.", "2.", "0.", "2.", "$4", "00:01:40"},
         1},
    };
}

// Flattens the table so that one comparison covers every cell and a failure prints readable rows.
// Empty cells stay visible as adjacent bars: a call left open reads
// "9/1/2000|10:00:05||MyISP|115,200|||", with no duration and no amounts.
std::vector<std::string> rowTexts(const RowTable& table) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < table.size(); ++r) {
        std::string row;
        for (std::size_t c = 0; c < ColumnCount; ++c)
            row += (c ? "|" : "") + std::string(table.cell(r, int(c)));
        rows.push_back(row);
    }
    return rows;
}

// Holds no state of its own. Each scenario builds a new StoreFixture in the test body, so settings
// of one case cannot leak into the next.
class PeriodSearchScenario : public testing::TestWithParam<Scenario> {};

// Replays one scenario from settings to report. Besides the expected texts it checks that the
// typed totals and the label texts lead to the same report.
TEST_P(PeriodSearchScenario, ListsRowsAndTotals) {
    const Scenario& scenario = GetParam();
    StoreFixture fixture;
    fixture.write(kBase);
    // Written second so that a scenario's value replaces the base value under the same section and
    // key, as when Cost goes from 1 to 5. Swapping the two writes would restore the base tariff.
    fixture.write(scenario.settings);
    fixture.writeStore(scenario.store);

    // Read only after both writes, or the input would miss the scenario's settings. The version
    // comes from the settings here, not from a literal 5, because one scenario sets it to 4 and
    // expects the first account to be charged although ISPFeeIdx says 2.
    SearchInput input = RefreshVar(fixture.settings, readDllVersion(fixture.settings));
    PeriodSearch search(fixture.settings, input, fixture.store(), scenario.period,
                        engine::LocaleConventions::english());
    search.run();

    EXPECT_EQ(rowTexts(search.rows()), scenario.rows);
    const SearchTotals& t = search.totals();
    // Ties the six texts into tuples, so they are compared as one value in the same field order on
    // both sides.
    EXPECT_EQ(std::tie(t.telponMonthly, t.telponUsage, t.ispMonthly, t.ispUsage, t.total, t.totalHour),
              std::tie(scenario.totals.telponMonthly, scenario.totals.telponUsage, scenario.totals.ispMonthly,
                       scenario.totals.ispUsage, scenario.totals.total, scenario.totals.totalHour));
    EXPECT_EQ(search.calls(), scenario.calls);
    // Lines outside the period are ignored without being counted here; in these stores just the
    // empty lines are passed over.
    EXPECT_EQ(search.passedOver().count,
              std::size_t(std::count(scenario.store.begin(), scenario.store.end(), std::string())));

    // The report built from the totals' values reads as the one built from the labels' texts.
    const engine::Totals& v = search.totalValues();
    // The two dates are the same literals in both reports, whatever the scenario's period, because
    // the check is that the reports agree and not what dates they show.
    engine::ReportFigures figures{"9/1/2000",   "9/30/2000",  v.calls,    v.hours,  v.phoneMonthly,
                                  v.phoneUsage, v.ispMonthly, v.ispUsage, v.period, input.decNumber};
    // Takes the formatted label texts where the figures above take values, in the same order. A
    // rounding or grouping that differed between the two routes would show up as unequal reports.
    engine::ReportValues labels{"9/1/2000",    "9/30/2000",  search.calls(), t.totalHour, t.telponMonthly,
                                t.telponUsage, t.ispMonthly, t.ispUsage,     t.total,     input.decNumber};
    const auto locale = engine::LocaleConventions::english();
    EXPECT_EQ(engine::reportText(figures, locale), engine::reportText(labels, locale));
    EXPECT_EQ(engine::reportLines(figures, locale, engine::ReportForm::File),
              engine::reportFileLines(labels, locale));
}

// The lambda turns the scenario's name into the test's name. GoogleTest accepts only letters,
// digits and underscores there and needs each name to be unique, so a new scenario must keep to
// that.
INSTANTIATE_TEST_SUITE_P(Store, PeriodSearchScenario, testing::ValuesIn(scenarios()),
                         [](const auto& test) { return test.param.name; });

// Unreadable lines between a connect and its hang-up must neither stop the search nor disturb the
// open call.
TEST(PeriodSearch, PassesOverUnreadableLinesAndSaysWhere) {
    StoreFixture fixture;
    fixture.write(kBase);
    // Three lines fail in different ways: no point at all, month 13 with day 45, and hour 25 with
    // minute 61. The last one carries the hang-up text, so the 10 seconds expected below also show
    // that it did not close the call.
    fixture.writeStore({connect("09-01-2000", "10:00:00"), "garbage without a point",
                        "13-45-2000 10:00:00.00 - x", "09-01-2000 25:61:00.00 - Hanging up.",
                        hangUp("09-01-2000", "10:00:10")});
    // Kept to show that the search only reads the store: the bytes must be the same after the run.
    const std::string before = fixture.storeBytes();
    PeriodSearch search(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                        engine::LocaleConventions::english());
    search.run();
    EXPECT_EQ(fixture.storeBytes(), before);
    EXPECT_EQ(search.passedOver().count, 3u);
    // Line numbers count from 1, and the connect line is the first. Only the first passed-over
    // line is quoted; the others just raise the count.
    EXPECT_EQ(search.passedOver().firstLineNumber, 2u);
    EXPECT_EQ(search.passedOver().firstLine, "garbage without a point");
    ASSERT_EQ(search.rows().size(), 1u);
    EXPECT_EQ(search.rows().cell(0, col::TimeLong), "00:00:10");
}

// A search holds a long store line once: not in a copy for the message about a line passed over,
// nor in a string that doubles as the line is read.
TEST(PeriodSearch, HoldsALongLineOnce) {
    // 24 MiB, large enough for the line to outweigh everything else the search allocates.
    constexpr std::size_t kLong = 24u << 20;
    struct Case {
        const char* name;
        std::string line, end;
        std::size_t passedOver;
    };
    // The first two cases take the passed-over path with each kind of line end. The third has a
    // valid date inside the period, so it is read as an ordinary line that matches no pattern and
    // is not counted as passed over.
    const Case cases[] = {
        {"passed over", std::string(kLong, 'x'), "\r\n", 1},
        {"passed over, CR line ends", std::string(kLong, 'x'), "\r", 1},
        {"a dated line of no call", logLine("09-01-2000", "10:00:05", std::string(kLong, 'n')), "\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fixture;
        fixture.write(kBase);
        // The long line stands between a connect and its hang-up. The bytes are written directly
        // so that each case decides its own line ends.
        testsupport::TempDir::write(fixture.store(), connect("09-01-2000", "10:00:00") + c.end + c.line +
                                                         c.end + hangUp("09-01-2000", "10:00:10") + c.end);
        PeriodSearch search(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                            engine::LocaleConventions::english());
        // Counting starts after construction and after the test's own long strings are allocated,
        // so only what run() allocates is measured. It stops before the assertions, whose messages
        // would allocate as well.
        testsupport::heapCount.start();
        search.run();
        testsupport::heapCount.counting = false;
        const std::int64_t held = testsupport::heapCount.peak;
        // The limit is 24 + 3 = 27 MiB. One copy of the line with ordinary buffers fits below it;
        // a second copy would need 48 MiB.
        EXPECT_LT(held, std::int64_t(kLong + kLong / 8))
            << "held " << held << " bytes for a line of " << kLong;
        EXPECT_EQ(search.calls(), 1);
        ASSERT_EQ(search.passedOver().count, c.passedOver);
        if (c.passedOver > 0) {
            // The quoted text is cut to QuotedCharacters, which is what lets the search report a
            // huge line without keeping it.
            EXPECT_EQ(search.passedOver().firstLine, std::string(PassedOverLines::QuotedCharacters, 'x'));
        }
    }
}

// An empty line in the store is passed over like an unreadable one, and a store written with CR
// alone reads line by line: the calls after the empty line, or after the first CR, still count.
TEST(PeriodSearch, EmptyLinesAndCrLineEndsLoseNoCall) {
    // Two complete calls on two days. Losing any of the lines after the first would change the
    // count of calls or leave one open.
    const std::vector<std::string> lines = {
        connect("09-01-2000", "10:00:00"), hangUp("09-01-2000", "10:00:10"),
        connect("09-02-2000", "10:00:00"), hangUp("09-02-2000", "10:00:20")};
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t passedOver;
    };
    // In the first case the empty line is the third, after two CRLF ends. It must be the only one
    // counted, so CR and LF together have to end one line, not two. In the second case a reader
    // that split at LF alone would see the whole store as a single line.
    const Case cases[] = {
        {"empty line", lines[0] + "\r\n" + lines[1] + "\r\n\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n", 1},
        {"CR alone", lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r" + lines[3] + "\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fixture;
        fixture.write(kBase);
        testsupport::TempDir::write(fixture.store(), c.bytes);
        PeriodSearch search(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                            engine::LocaleConventions::english());
        search.run();
        EXPECT_EQ(search.calls(), 2);
        EXPECT_EQ(search.passedOver().count, c.passedOver);
        if (c.passedOver > 0) {
            EXPECT_EQ(search.passedOver().firstLineNumber, 3u);
            EXPECT_EQ(search.passedOver().firstLine, "");
        }
    }
}

// Both errors come from the constructor, before any call to run(), so a caller has to guard the
// construction itself.
TEST(PeriodSearch, ReportsAMissingStoreAndAnInvalidPattern) {
    StoreFixture fixture;
    fixture.write(kBase);
    try {
        PeriodSearch search(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                            engine::LocaleConventions::english());
        // Reached only if the constructor did not throw. FAIL() then returns from the test, so the
        // second half is not run.
        FAIL() << "a missing store must be reported";
    } catch (const winglue::RuntimeError& error) {
        EXPECT_EQ(error.number(), 53);
    }
    // An empty store has to exist from here on; otherwise the constructor would report the missing
    // store again and the pattern would go untested.
    fixture.writeStore({});
    // The bracket is never closed, which makes the text an invalid pattern. The message must quote
    // it so that the user can find the setting.
    fixture.ini.WriteINI("ISP", "ConnectString", "[CONNECT");
    try {
        PeriodSearch search(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                            engine::LocaleConventions::english());
        FAIL() << "an invalid pattern must be reported";
    } catch (const winglue::RuntimeError& error) {
        EXPECT_NE(std::string(error.what()).find("[CONNECT"), std::string::npos) << error.what();
    }
}

// The fixture starts without kBase, so the first call meets a missing setting and the second a
// text that is not a number. Both throw instead of falling back to a default version.
TEST(PeriodSearch, DllVersionMustBeANumber) {
    StoreFixture fixture;
    EXPECT_THROW(readDllVersion(fixture.settings), winglue::RuntimeError);
    fixture.ini.WriteINI("General", "DllVersion", "abc");
    EXPECT_THROW(readDllVersion(fixture.settings), winglue::RuntimeError);
    fixture.ini.WriteINI("General", "DllVersion", "5");
    EXPECT_EQ(readDllVersion(fixture.settings), 5);
}

// 20 minutes are 1,200 seconds, so each side costs 1,200 and the total is 2,400. The Indonesian
// conventions put the day first and swap the roles of point and comma, for the speed as well as
// for the amounts.
TEST(PeriodSearch, AmountsFollowTheLocale) {
    StoreFixture fixture;
    fixture.write(kBase);
    fixture.writeStore({dial("09-01-2000", "09:59:00"), connect("09-01-2000", "10:00:00"),
                        hangUp("09-01-2000", "10:20:00")});
    PeriodSearch search(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                        engine::LocaleConventions::indonesian());
    search.run();
    ASSERT_EQ(search.rows().size(), 1u);
    EXPECT_EQ(search.rows().cell(0, col::Date), "01/09/2000");
    EXPECT_EQ(search.rows().cell(0, col::Speed), "115.200");
    EXPECT_EQ(search.rows().cell(0, col::PhoneCost), "1.200,");
    EXPECT_EQ(search.totals().total, "Rp2.400,00");
}

// Runs the same store twice, once with run() and once line by line, and requires equal rows and
// totals.
TEST(PeriodSearch, StepByStepGivesWhatOneRunGivesFromTheTariffItStartedWith) {
    StoreFixture fixture;
    fixture.write(kBase);
    std::vector<std::string> store;
    for (int day = 1; day <= 9; ++day) {
        // The fixed zero gives a two-digit day only for 1 to 9, so the loop cannot go beyond 9
        // without changing this.
        std::string date = "09-0" + std::to_string(day) + "-2000";
        store.insert(store.end(),
                     {dial(date, "10:00:00"), connect(date, "10:00:05"), hangUp(date, "10:10:05")});
    }
    fixture.writeStore(store);

    // Both searches have to be built before the tariff is edited below, since each keeps the
    // tariff it was constructed with.
    PeriodSearch whole(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                       engine::LocaleConventions::english());
    PeriodSearch stepped(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                         engine::LocaleConventions::english());
    // A tariff edited while the searches run does not reach them.
    fixture.ini.WriteINI("1", "Cost", "7");
    whole.run();
    double last = stepped.progress();
    EXPECT_GE(last, 0.0);
    std::size_t steps = 0;
    // step(1) takes one line and returns true while it had one to take. The 27 lines, three for
    // each of nine days, thus give 27 true results and then false, and progress must not fall on
    // the way.
    while (stepped.step(1)) {
        EXPECT_GE(stepped.progress(), last);
        last = stepped.progress();
        ++steps;
    }
    EXPECT_EQ(steps, store.size());
    EXPECT_TRUE(stepped.finished());
    // Stepping a finished search is allowed and changes nothing: it returns false again, and
    // progress stays at exactly 1.
    EXPECT_FALSE(stepped.step(1));
    EXPECT_EQ(stepped.progress(), 1.0);

    EXPECT_EQ(rowTexts(stepped.rows()), rowTexts(whole.rows()));
    ASSERT_EQ(whole.rows().size(), 9u);
    EXPECT_EQ(whole.rows().cell(0, col::PhoneCost), "600.");
    const SearchTotals &a = stepped.totals(), &b = whole.totals();
    EXPECT_EQ(std::tie(a.telponMonthly, a.telponUsage, a.ispMonthly, a.ispUsage, a.total, a.totalHour),
              std::tie(b.telponMonthly, b.telponUsage, b.ispMonthly, b.ispUsage, b.total, b.totalHour));
    // Nine calls of 600 seconds at the old cost of 1 give 5,400. With the provider's equal share
    // the period comes to 10,800, which the typed value below must match.
    EXPECT_EQ(b.telponUsage, "5,400.");
    EXPECT_EQ(stepped.calls(), whole.calls());
    EXPECT_EQ(stepped.totalValues().phoneUsage, whole.totalValues().phoneUsage);
    EXPECT_EQ(whole.totalValues().period, settings::Money::parse("10800").value());

    // The next search sees the edit.
    PeriodSearch next(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                      engine::LocaleConventions::english());
    next.run();
    // 600 seconds at the edited cost of 7 are 4,200.
    EXPECT_EQ(next.rows().cell(0, col::PhoneCost), "4,200.");
}

TEST(PeriodSearch, RowsGiveTheirValuesBesideTheirTexts) {
    StoreFixture fixture;
    fixture.write(kBase);
    // A fee for dialling adds a Connect Fee row at each dial. Three dials and four connect lines
    // therefore make the seven rows expected below.
    fixture.ini.WriteINI("Phone", "PreConnectFee", "50");
    // A call, a call that never ends (unknown at the next dial), an open call left by a second
    // connect line, and a speed that is not a number.
    fixture.writeStore({dial("09-01-2000", "10:00:00"), connect("09-01-2000", "10:00:05"),
                        hangUp("09-01-2000", "10:10:05"), dial("09-02-2000", "11:00:00", "Caf\xe9"),
                        connect("09-02-2000", "11:00:05"), dial("09-03-2000", "12:00:00"),
                        connect("09-03-2000", "12:00:05", "fast"), connect("09-03-2000", "12:30:00"),
                        hangUp("09-03-2000", "12:40:00")});
    PeriodSearch search(fixture.settings, RefreshVar(fixture.settings, 5), fixture.store(), kSeptember,
                        engine::LocaleConventions::english());
    search.run();
    const RowTable& rows = search.rows();
    // Fatal, because the loop below uses the row number as an index into the seven expected
    // entries.
    ASSERT_EQ(rows.size(), 7u);
    using settings::Money;
    auto money = [](const char* text) { return Money::parse(text).value(); };

    // An empty optional means that the row has no such value, which differs from zero: an unknown
    // call has amounts of zero, a call left open by a second connect has none.
    struct Expected {
        RowKind kind;
        int day;
        int64_t start;
        std::optional<int64_t> seconds;
        std::string account;
        std::optional<int64_t> speed;
        std::optional<Money> phone, isp, total;
    };
    // Starts are seconds since midnight: 10:00:05 is 36005 and 12:30:00 is 45000. A call cut off
    // by the next dial becomes Unknown, while one followed by another connect stays a Call without
    // duration or amounts.
    const Expected expected[] = {
        {RowKind::ConnectFee, 1, 36000, {}, "", {}, money("50"), Money(), money("50")},
        {RowKind::Call, 1, 36005, 600, "MyISP", 115200, money("600"), money("600"), money("1200")},
        {RowKind::ConnectFee, 2, 39600, {}, "", {}, money("50"), Money(), money("50")},
        {RowKind::Unknown, 2, 39605, {}, "Caf\xc3\xa9", 115200, Money(), Money(), Money()},
        {RowKind::ConnectFee, 3, 43200, {}, "", {}, money("50"), Money(), money("50")},
        {RowKind::Call, 3, 43205, {}, "MyISP", {}, {}, {}, {}},
        {RowKind::Call, 3, 45000, 600, "MyISP", 115200, money("600"), money("600"), money("1200")},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Expected& e = expected[r];
        RowValues v = rows.values(r);
        EXPECT_EQ(v.kind, e.kind) << r;
        EXPECT_EQ(v.date, makeDate(2000, 9, unsigned(e.day))) << r;
        EXPECT_EQ(v.start.count(), e.start) << r;
        EXPECT_EQ(v.seconds, e.seconds) << r;
        EXPECT_EQ(v.account, e.account) << r;
        EXPECT_EQ(v.speed, e.speed) << r;
        EXPECT_EQ(v.phone, e.phone) << r;
        EXPECT_EQ(v.isp, e.isp) << r;
        EXPECT_EQ(v.total, e.total) << r;
    }
    // The cells' values, column by column, for sorting.
    EXPECT_EQ(rows.value(1, col::Date), CellValue(makeDate(2000, 9, 1)));
    EXPECT_EQ(rows.value(1, col::TimeStart), CellValue(Seconds{36005}));
    EXPECT_EQ(rows.value(1, col::TimeLong), CellValue(Seconds{600}));
    // A row whose duration column shows words instead of a time gives its kind as the value there;
    // the open call in row 5 gives an empty value.
    EXPECT_EQ(rows.value(0, col::TimeLong), CellValue(RowKind::ConnectFee));
    EXPECT_EQ(rows.value(3, col::TimeLong), CellValue(RowKind::Unknown));
    EXPECT_EQ(rows.value(5, col::TimeLong), CellValue());
    EXPECT_EQ(rows.value(1, col::Account), CellValue(std::string_view("MyISP")));
    EXPECT_EQ(rows.value(0, col::Account), CellValue());
    EXPECT_EQ(rows.value(1, col::Speed), CellValue(Speed{115200}));
    // A speed that cannot be read as a number keeps its text as the cell's value, although the
    // row's own speed field is empty.
    EXPECT_EQ(rows.value(5, col::Speed), CellValue(std::string_view("fast")));
    EXPECT_EQ(rows.value(1, col::Total), CellValue(money("1200")));
    EXPECT_EQ(rows.value(5, col::PhoneCost), CellValue());
    // Compares amounts as numbers: the unknown call's zero sorts before 1,200.
    EXPECT_LT(rows.value(3, col::Total), rows.value(1, col::Total));
    // Store bytes that are not UTF-8 are shown decoded as Windows-1252.
    EXPECT_EQ(rows.cell(3, col::Account), "Caf\xc3\xa9");
}

} // namespace
