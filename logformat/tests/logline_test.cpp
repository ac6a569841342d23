#include "logformat/FormatError.h"
#include "logformat/LogLine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace logformat;

namespace {

const DateFormat usual("mm-dd-yyyy");

// The error number a call throws, 0 when it returns.
int codeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FormatError& error) {
        return error.code();
    }
    return 0;
}

} // namespace

TEST(LogLine, MessageHeadAndTail) {
    struct Case {
        const char* line;
        const char* head;
        const char* tail;
    };
    const Case cases[] = {
        {"09-01-2000 21:15:07.33 - CONNECT 115200", "", "CONNECT 115200"},
        // the only point is the last character: the head is the whole message
        {"09-01-2000 21:15:07.33 - Hanging up the modem.", "Hanging up the modem.", "Hanging up the modem."},
        // p is the point's position in the whole line, so the head runs on past it
        {"09-01-2000 21:15:07.33 - Idle. Hanging up now", "Idle. Hanging up now", "Idle. Hanging up now"},
        // the hundredths' point (before position 26) does not count
        {"09-01-2000 21:15:07.33 - ", "", ""},
        {"09-01-2000 21:15:07.33 -", "", ""},
        {"short", "", ""},
        {"", "", ""},
        // a shorter date moves nothing: the message still starts at position 26
        {"9-1-2000 21:15:07.33 - ATDT555.", "DT555.", "DT555."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageHead(c.line), c.head) << c.line;
        EXPECT_EQ(MessageTail(c.line), c.tail) << c.line;
    }
    std::string longLine = "09-01-2000 21:15:07.33 - " + std::string(60, 'x') + ".";
    EXPECT_EQ(MessageHead(longLine).size(), 61u);
}

TEST(LogLine, DateAndTimeOrTheirErrors) {
    struct Case {
        const char* line;
        int dateCode;
        int timeCode;
    };
    const Case cases[] = {
        {"09-01-2000 21:15:07.33 - CONNECT", 0, 0},
        {"09-01-2000 1:5:7.33 - CONNECT", 0, 0},
        {"09-01-2000 21:15.33 - CONNECT", 0, 0},
        {"garbage", 5, 5},
        {"garbage.text", 5, 5},
        {"09-01-2000 21:15:07 no point", 0, 5},
        {"09.01.2000 21:15:07.33 - point before blank", 0, 5},
        {"31-31-2000 21:15:07.33 - bad date", 13, 0},
        {" 21:15:07.33 - no date", 13, 0},
        {"09-01-2000 25:15:07.33 - bad time", 0, 13},
        {"09-01-2000 21:60:07.33 - bad time", 0, 13},
        {"09-01-2000 21:15:07:01.33 - bad time", 0, 13},
        {"09-01-2000 .33 - no time", 0, 13},
        {"09-01-2000 9pm.33 - bad time", 0, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeOf([&] { LineDate(c.line, usual); }), c.dateCode) << c.line;
        EXPECT_EQ(codeOf([&] { LineTime(c.line); }), c.timeCode) << c.line;
        // the non-throwing reader reports what LineDate, then LineTime, would throw
        StampResult stamp = StampReader(usual).read(c.line);
        EXPECT_EQ(stamp.code, c.dateCode ? c.dateCode : c.timeCode) << c.line;
        if (stamp)
            EXPECT_EQ(stamp.stamp, (LineStamp{LineDate(c.line, usual), LineTime(c.line)}));
        else
            EXPECT_EQ(stampError(c.line, usual, stamp.code).code(), stamp.code) << c.line;
        EXPECT_EQ(splitLine(c.line).has_value(), c.timeCode != 5) << c.line;
    }
    EXPECT_EQ(LineDate("09-01-2000 21:15:07.33 - x", usual), makeDate(2000, 9, 1));
    EXPECT_EQ(LineTime("09-01-2000 21:15:07.33 - x"), makeTime(21, 15, 7));
}

TEST(LogLine, ErrorsQuoteTheOffendingText) {
    try {
        LineDate("31-31-2000 21:15:07.33 - x", usual);
        FAIL();
    } catch (const FormatError& error) {
        EXPECT_EQ(error.description(), "Type mismatch");
        EXPECT_EQ(error.detail(), "\"31-31-2000\" is not a date in the form \"mm-dd-yyyy\"");
    }
    try {
        LineTime(std::string("no\x01"
                             "blank") +
                 std::string(100, 'x'));
        FAIL();
    } catch (const FormatError& error) {
        EXPECT_EQ(error.description(), "Invalid procedure call or argument");
        EXPECT_EQ(error.detail(),
                  "the line has no blank after its date: \"no?blank" + std::string(52, 'x') + "...\"");
    }
}

TEST(LogLine, SplitLineCutsAtTheFirstBlankAndPoint) {
    auto parts = splitLine("09-01-2000 21:15:07.33 - CONNECT 115200");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->dateText, "09-01-2000");
    EXPECT_EQ(parts->timeText, "21:15:07");
    EXPECT_EQ(parts->message, "CONNECT 115200");
}

TEST(LogLine, LastSeenLineHasTheLineLayout) {
    std::string line = lastSeenLine(usual, {makeDate(2000, 9, 1), makeTime(7, 5, 9)}, "Hanging up.");
    EXPECT_EQ(line, "09-01-2000 07:05:09.00 - Hanging up.");
    EXPECT_EQ(LineDate(line, usual), makeDate(2000, 9, 1));
    EXPECT_EQ(LineTime(line), makeTime(7, 5, 9));
    EXPECT_EQ(MessageHead(line), "Hanging up.");
    EXPECT_EQ(MessageHead(lastSeenLine(usual, {makeDate(2000, 9, 1), makeTime(23, 59, 59)}, "NO CARRIER")),
              "");
}

TEST(LogLine, StampReaderReadsEachLineAsAFreshReaderWould) {
    const char* lines[] = {
        "09-01-2000 21:15:07.33 - a",
        "09-01-2000 21:15:08.33 - b",
        "09-01-2000 25:15:08.33 - c",
        "09-02-2000 21:15:07.33 - d",
        "02-30-2000 21:15:07.33 - e",
        "09-02-2000 08:00:00.00 - f",
        "09-02-2000",
        "09-02-2000 no point",
        "9-2-2000 08:00:00.00 - g",
        "2000-09-02-extra-long-date 08:00:00.00",
    };
    StampReader reader(usual);
    for (const char* line : lines) {
        // a fresh reader reads every date text anew
        StampResult expected = StampReader(usual).read(line), got = reader.read(line);
        EXPECT_EQ(got.code, expected.code) << line;
        EXPECT_EQ(got.stamp, expected.stamp) << line;
    }
}

TEST(LogLine, NamedPositionsCutSpeedAndConnectionName) {
    // the usual ten-character date and eight-character time put the message at the fixed start
    EXPECT_EQ(messageStartAfter(10, 8), MessageStart);
    EXPECT_EQ(messageStartAfter(8, 7), MessageStart - 3);

    struct SpeedCase {
        const char* line;
        std::size_t messageAt;
        const char* speed;
    };
    const SpeedCase speeds[] = {
        {"09-01-2000 21:15:07.57 - Connection established at 115200bps.", MessageStart, "115200"},
        {"9-1-2000 1:15:07.57 - Connection established at 28800bps.", messageStartAfter(8, 7), "28800"},
        {"09-01-2000 21:15:07.57 - Connection established at 115200", MessageStart, "115200"},
        {"09-01-2000 21:15:07.57 - CONNECT", MessageStart, ""},
    };
    for (const auto& c : speeds)
        EXPECT_EQ(connectSpeed(c.line, c.messageAt), c.speed) << c.line;

    struct NameCase {
        const char* line;
        const char* name;
    };
    const NameCase names[] = {
        {"09-01-2000 21:15:05.12 - Dialing.-HomeNet", "HomeNet"},
        {"09-01-2000 21:15:05.12 - Dialing.-", ""},
        // the separator's own "-" comes before the search starts
        {"09-01-2000 21:15:05.12 - Dialing.", "09-01-2000 21:15:05.12 - Dialing."},
        {"09-01-2000 21:15:05.12 - ATDT555-1234-Work", "1234-Work"},
        {"short-line", "short-line"},
    };
    for (const auto& c : names)
        EXPECT_EQ(dialConnectionName(c.line), c.name) << c.line;
}
