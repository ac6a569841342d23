#include "support/store_fixture.h"

#include "logformat/DateFormat.h"
#include "logformat/FormatError.h"

#include <gtest/gtest.h>

using logformat::Date;
using logformat::makeDate;

namespace {

std::string lineOn(Date date) {
    return logformat::DateFormat("mm-dd-yyyy").write(date) + " 12:00:00.00 - Hanging up the modem.";
}

struct Dated {
    Date date;
    bool kept;
};

class CountingSteps : public winglue::WriteSteps {
public:
    void reached(winglue::WriteStep) override { ++count; }
    int count = 0;
};

} // namespace

// The window starts on the first day of the month KeepLast months before the current one; a line
// dated after the current month stays too, so a clock that is behind the store (a machine that
// has not set its time yet) deletes no history.
TEST(Pruning, KeepsTheCurrentMonthTheMonthsBeforeItAndLaterDates) {
    struct Case {
        Date today;
        const char* keepLast;
        std::vector<Dated> lines;
    };
    const Case cases[] = {
        {makeDate(2000, 8, 15),
         "3",
         {{makeDate(2000, 4, 30), false},
          {makeDate(2000, 5, 1), true},
          {makeDate(2000, 8, 31), true},
          {makeDate(2000, 9, 1), true}}},
        {makeDate(2000, 2, 10),
         "3",
         {{makeDate(1999, 10, 31), false},
          {makeDate(1999, 11, 1), true},
          {makeDate(2000, 2, 29), true},
          {makeDate(2000, 3, 1), true}}},
        {makeDate(2000, 3, 10), "3", {{makeDate(1999, 11, 30), false}, {makeDate(1999, 12, 1), true}}},
        {makeDate(2001, 1, 20),
         "12",
         {{makeDate(1999, 12, 31), false}, {makeDate(2000, 1, 1), true}, {makeDate(2001, 1, 31), true}}},
        // a clock set back to 2000 over a store of 2026
        {makeDate(2000, 1, 1),
         "3",
         {{makeDate(1999, 9, 30), false}, {makeDate(2026, 11, 30), true}, {makeDate(2026, 12, 17), true}}},
        // blanks around the figures and leading zeros
        {makeDate(2000, 8, 15), " 3\t", {{makeDate(2000, 4, 30), false}, {makeDate(2000, 5, 1), true}}},
        {makeDate(2000, 8, 15), "03", {{makeDate(2000, 4, 30), false}, {makeDate(2000, 5, 1), true}}},
        {makeDate(2000, 8, 15), "99999999", {{makeDate(1930, 1, 1), true}, {makeDate(2000, 9, 1), true}}},
        // nothing removed at all
        {makeDate(2000, 8, 15), "0", {{makeDate(1990, 4, 30), true}, {makeDate(2001, 9, 1), true}}},
        {makeDate(2000, 8, 15), "", {{makeDate(1990, 4, 30), true}, {makeDate(2001, 9, 1), true}}},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.clock.set({c.today, logformat::makeTime(12, 0, 0)});
        f.settings.keepLast = c.keepLast;
        std::vector<std::string> all, kept;
        for (const auto& line : c.lines) {
            all.push_back(lineOn(line.date));
            if (line.kept)
                kept.push_back(all.back());
        }
        f.writeStore(crlf(all));
        sessionstore::LogCheckResult pruned = f.prune();
        EXPECT_EQ(f.store(), crlf(kept)) << "KeepLast \"" << c.keepLast << "\" on " << lineOn(c.today);
        EXPECT_TRUE(pruned.ok()) << pruned.description;
        // The log check in one pass keeps the same lines.
        f.writeStore(crlf(all));
        sessionstore::LogCheckResult checked = f.sessionStore.checkLog(f.settings);
        EXPECT_TRUE(checked.ok()) << checked.description;
        EXPECT_EQ(f.store(), crlf(kept)) << "KeepLast \"" << c.keepLast << "\" on " << lineOn(c.today);
        EXPECT_EQ(checked.notice, "");
    }
}

// KeepLast is a whole number of months. Any other text (a fraction, a sign, an exponent, words
// after the number) removes nothing, by the pruning or the log check in one pass, and the result
// carries a notice that says so.
TEST(Pruning, KeepLastThatIsNoWholeNumberPrunesNothingAndSaysSo) {
    const char* texts[] = {"1e2", "3.5", "2.", "-1", "+3", "abc", " 3 months", "0x3", "3 3", "\xEF\xBC\x93"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(sessionstore::monthsToKeep(text), std::nullopt);
        StoreFixture f;
        f.settings.keepLast = text;
        const std::string store = crlf(
            {lineOn(makeDate(1999, 1, 5)), "", lineOn(makeDate(2000, 9, 1)), lineOn(makeDate(2000, 9, 2))});
        const std::string notice =
            "KeepLast " + logformat::quoteForMessage(text) +
            " is not a whole number of months, so nothing was pruned; set it to a whole "
            "number such as 3, or 0 to keep every month";
        f.writeStore(store);
        sessionstore::LogCheckResult pruned = f.prune();
        EXPECT_TRUE(pruned.ok());
        EXPECT_EQ(pruned.notice, notice);
        EXPECT_EQ(pruned.linesPruned, 0u);
        EXPECT_EQ(f.store(), store);
        sessionstore::LogCheckResult checked = f.sessionStore.checkLog(f.settings);
        EXPECT_TRUE(checked.ok()) << checked.description;
        EXPECT_EQ(checked.notice, notice);
        EXPECT_EQ(f.store(), store);
    }
    for (auto [text, months] :
         {std::pair{"", 0}, {"0", 0}, {"000", 0}, {"7", 7}, {" 12 ", 12}, {"120001", 120000}})
        EXPECT_EQ(sessionstore::monthsToKeep(text), months) << text;
}

TEST(Pruning, RemovesEmptyLinesWhenItPrunes) {
    StoreFixture f;
    std::string line = lineOn(makeDate(2000, 9, 1));
    f.writeStore("\r\n" + line + "\r\n\r\n" + line + "\n\n");
    f.prune();
    EXPECT_EQ(f.store(), crlf({line, line}));

    f.writeStore("\r\n" + line + "\r\n");
    f.settings.keepLast = "0";
    f.prune();
    EXPECT_EQ(f.store(), "\r\n" + line + "\r\n");
}

TEST(Pruning, LeavesAnEmptyOrMissingStoreAlone) {
    StoreFixture f;
    CountingSteps steps;
    f.sessionStore.setWriteSteps(&steps);
    EXPECT_TRUE(f.prune().ok());
    EXPECT_FALSE(f.storeExists());
    f.writeStore("");
    EXPECT_TRUE(f.prune().ok());
    EXPECT_EQ(f.store(), "");
    // nothing removed: nothing written
    f.writeStore(crlf({lineOn(makeDate(2000, 9, 1))}));
    EXPECT_TRUE(f.prune().ok());
    EXPECT_EQ(steps.count, 0);
}

// A store line whose date cannot be read stays where it is (nothing is lost); the other lines
// are pruned as usual, and the result names the first such line.
TEST(Pruning, LineWithoutADateIsKeptAndTheRestPruned) {
    const char* unreadable[] = {"31-31-2000 12:00:00.00 - Hanging up the modem.",
                                " 12:00:00.00 - Hanging up the modem.", "HANGUP",
                                "49333/ARQ/V90/LAPM/V42BIS"};
    for (const char* line : unreadable) {
        SCOPED_TRACE(line);
        StoreFixture f;
        std::string inside = lineOn(makeDate(2000, 9, 1));
        f.writeStore(crlf({lineOn(makeDate(2000, 1, 3)), line, inside, line}));
        sessionstore::LogCheckResult result = f.prune();
        EXPECT_TRUE(result.ok()) << result.description;
        EXPECT_EQ(f.store(), crlf({line, inside, line}));
        EXPECT_EQ(result.linesRead, 4u);
        EXPECT_EQ(result.linesPruned, 1u);
        EXPECT_EQ(result.linesPassedOver, 2u);
        EXPECT_EQ(result.firstPassedOverLine, 2u);
        EXPECT_EQ(result.firstPassedOverText, line);
        EXPECT_EQ(result.storeLines, 3u);
        // And the next pruning finds nothing more to do.
        result = f.prune();
        EXPECT_EQ(result.linesPruned, 0u);
        EXPECT_EQ(f.store(), crlf({line, inside, line}));
    }
}

TEST(Pruning, DaysInMonth) {
    struct Case {
        std::int16_t month, year, days;
    };
    for (auto c : {Case{2, 2000, 29}, Case{2, 1900, 28}, Case{2, 2100, 28}, Case{2, 2004, 29},
                   Case{2, 2001, 28}, Case{9, 2000, 30}, Case{8, 2000, 31}, Case{7, 2000, 31},
                   Case{12, 2000, 31}, Case{11, 2000, 30}, Case{1, 2001, 31}, Case{6, 2001, 30}})
        EXPECT_EQ(sessionstore::DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
    for (std::int16_t month : {std::int16_t(0), std::int16_t(13), std::int16_t(-1)})
        EXPECT_EQ(sessionstore::DaysInMonth(month, 2000), 1) << month;
}
