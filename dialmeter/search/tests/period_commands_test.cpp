/*
 * Checks the periods that the commands compute from a given day, and the stored texts of the
 * startup choices. The day is passed in as a fixed date, so the results do not depend on the
 * clock. The period over all months also reads the first line of the store, so its tests set up
 * real files, including a FIFO and a dangling link in the store's place.
 */
#include "search/PeriodCommands.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <fstream>

#include <sys/stat.h>

using namespace search;
using logformat::makeDate;
using std::chrono::Monday;
using std::chrono::Sunday;

TEST(PeriodCommands, SetWholeDaysRelativeToToday) {
    struct Case {
        const char* name;
        Period actual, expected;
    };
    // September 13, 2000 is a Wednesday, so its week runs from the 10th to the 16th when it starts
    // on Sunday and from the 11th to the 17th when it starts on Monday.
    const Date sept15 = makeDate(2000, 9, 15), wednesday = makeDate(2000, 9, 13);
    for (const Case& c : {
             Case{"today", todayPeriod(sept15), {sept15, sept15}},
             Case{"yesterday", yesterdayPeriod(sept15), {makeDate(2000, 9, 14), makeDate(2000, 9, 14)}},
             Case{"week from Sunday",
                  thisWeekPeriod(wednesday, Sunday),
                  {makeDate(2000, 9, 10), makeDate(2000, 9, 16)}},
             Case{"week from Monday",
                  thisWeekPeriod(wednesday, Monday),
                  {makeDate(2000, 9, 11), makeDate(2000, 9, 17)}},
             Case{"first day of the week",
                  thisWeekPeriod(makeDate(2000, 9, 11), Monday),
                  {makeDate(2000, 9, 11), makeDate(2000, 9, 17)}},
             Case{"Sunday in a Monday week",
                  thisWeekPeriod(makeDate(2000, 9, 17), Monday),
                  {makeDate(2000, 9, 11), makeDate(2000, 9, 17)}},
             Case{"leap February",
                  currentMonthPeriod(makeDate(2000, 2, 10)),
                  {makeDate(2000, 2, 1), makeDate(2000, 2, 29)}},
             Case{"February",
                  currentMonthPeriod(makeDate(2001, 2, 10)),
                  {makeDate(2001, 2, 1), makeDate(2001, 2, 28)}},
         })
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Each step starts from the end of the period before it, as repeated use of the command would:
// March 20 gives February with its 29 days, February 29 gives January, and January 31 crosses into
// December 1999.
TEST(PeriodCommands, PreviousMonthStepsBackFromTheEndDate) {
    Period period{makeDate(2000, 3, 1), makeDate(2000, 3, 20)};
    const Period expected[] = {{makeDate(2000, 2, 1), makeDate(2000, 2, 29)},
                               {makeDate(2000, 1, 1), makeDate(2000, 1, 31)},
                               {makeDate(1999, 12, 1), makeDate(1999, 12, 31)}};
    for (const Period& step : expected) {
        period = previousMonthPeriod(period.to);
        EXPECT_EQ(period, step);
    }
}

TEST(PeriodCommands, AllMonthsStartsAtTheStoresFirstDate) {
    StoreFixture fixture;
    const Date today = makeDate(2000, 9, 15);
    // A missing store is created empty; an empty store gives today to today.
    EXPECT_EQ(allMonthsPeriod(today, fixture.store(), "mm-dd-yyyy"), (Period{today, today}));
    // The call above made the file, so this check has to follow it.
    EXPECT_TRUE(std::filesystem::exists(fixture.store()));

    // Two different dates show that the period starts at the first line's date; its end stays
    // today, not the last line's date.
    fixture.writeStore(
        {logLine("09-01-2000", "10:00:00", "Dialing."), logLine("09-02-2000", "10:00:00", "x")});
    EXPECT_EQ(allMonthsPeriod(today, fixture.store(), "mm-dd-yyyy"), (Period{makeDate(2000, 9, 1), today}));
    // A first line whose date cannot be read falls back to today.
    fixture.writeStore({"Modem log opened. 10:00"});
    EXPECT_EQ(allMonthsPeriod(today, fixture.store(), "mm-dd-yyyy"), (Period{today, today}));
    // An empty first line counts as unreadable: the dated line after it is not used instead.
    fixture.writeStore({"", logLine("09-01-2000", "10:00:00", "Dialing.")});
    EXPECT_EQ(allMonthsPeriod(today, fixture.store(), "mm-dd-yyyy"), (Period{today, today}));
    // A short date pattern: the date text still ends at the first blank.
    fixture.writeStore({logLine("9-1-00", "10:00:00", "Dialing.")});
    EXPECT_EQ(allMonthsPeriod(today, fixture.store(), "m-d-yy"), (Period{makeDate(2000, 9, 1), today}));
}

TEST(PeriodCommands, AllMonthsNeitherWaitsOnNorWritesThroughWhatStandsInTheStoresPlace) {
    const Date today = makeDate(2000, 9, 15);
    {
        // A FIFO would block a plain open until a writer came.
        StoreFixture fixture;
        // Asserted because without the FIFO the store would simply be missing, and the call below
        // would create it instead of throwing.
        ASSERT_EQ(::mkfifo(fixture.store().c_str(), 0600), 0);
        EXPECT_THROW(allMonthsPeriod(today, fixture.store(), "mm-dd-yyyy"), winglue::FileError);
    }
    {
        // A dangling link in the store's place: its target is never made.
        StoreFixture fixture;
        const std::filesystem::path target = fixture.dir / "elsewhere";
        // The link can be made although its target does not exist. Opening it in the ordinary way
        // to create a file would follow it and make the target.
        std::filesystem::create_symlink(target, fixture.store());
        EXPECT_THROW(allMonthsPeriod(today, fixture.store(), "mm-dd-yyyy"), winglue::RuntimeError);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST(PeriodCommands, StartupChoicesMatchTheirStoredTextsExactly) {
    for (StartupChoice choice : {StartupChoice::Today, StartupChoice::ThisWeek, StartupChoice::CurrentMonth,
                                 StartupChoice::AllMonths})
        EXPECT_EQ(startupChoiceFromText(startupChoiceText(choice)), choice);
    // The round trip above would still pass if both directions changed together, so one text is
    // fixed here; a changed text would no longer match settings already stored.
    EXPECT_EQ(startupChoiceText(StartupChoice::ThisWeek), "ThisWeek");
    // A difference in case is enough to give None, as is an empty text.
    EXPECT_EQ(startupChoiceFromText("thisweek"), StartupChoice::None);
    EXPECT_EQ(startupChoiceFromText(""), StartupChoice::None);
}
