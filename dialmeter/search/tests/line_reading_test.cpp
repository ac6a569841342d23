// How the search reads a store line: the time text, the date text against the line before's, and
// the tests of the message against the dial, connect and disconnect settings.
#include "../src/CallPairing.h"
#include "../src/LineCutter.h"

#include "logformat/LogLine.h"
#include "logformat/Pattern.h"

#include <gtest/gtest.h>

using namespace search;
using logformat::makeDate;
using logformat::makeTime;

// The common "hh:mm:ss" is read directly; every text must read as the general reader reads it.
TEST(LineReading, TimeTextsReadAsTheGeneralReaderReadsThem) {
    const char* texts[] = {
        "00:00:00", "23:59:59", "12:34:56",  "24:00:00",  "23:60:00", "23:00:60", "99:99:99",
        "1:02:03",  "01:02",    " 01:02:03", "01:02:03 ", "0a:00:00", "00:0/:00", "00-00-00",
        "00:00:0:", "::::::::", "",          "001:02:03", "01:02:034"};
    for (const char* text : texts) {
        std::optional<logformat::TimeOfDay> expected = logformat::readTime(text);
        logformat::TimeOfDay time{-1};
        EXPECT_EQ(readStoredTime(text, time), expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(time, *expected) << text;
        }
    }
}

// Lines of one day share their date text; a change of date, also to a text of another length, is
// read again.
TEST(LineReading, EachLineTakesItsOwnDate) {
    LineCutter cutter("m/d/yyyy");
    struct Case {
        const char* line;
        logformat::Date date;
        logformat::TimeOfDay time;
    };
    const Case cases[] = {
        {"1/2/2024 10:00:00.00 - Dialing", makeDate(2024, 1, 2), makeTime(10, 0, 0)},
        {"1/2/2024 10:00:05.00 - Connection", makeDate(2024, 1, 2), makeTime(10, 0, 5)},
        {"1/13/2024 00:00:01.00 - Hanging up", makeDate(2024, 1, 13), makeTime(0, 0, 1)},
        {"12/13/2024 00:00:02.00 - Hanging up", makeDate(2024, 12, 13), makeTime(0, 0, 2)},
        {"12/14/2024 00:00:03.00 - Hanging up", makeDate(2024, 12, 14), makeTime(0, 0, 3)},
        {"1/2/2024 9:5:1.00 - Dialing", makeDate(2024, 1, 2), makeTime(9, 5, 1)},
    };
    for (const Case& c : cases) {
        std::optional<CutLine> cut = cutter.cut(c.line);
        ASSERT_TRUE(cut) << c.line;
        EXPECT_EQ(cut->date, c.date) << c.line;
        EXPECT_EQ(cut->time, c.time) << c.line;
        EXPECT_EQ(cut->month, unsigned(logformat::ymd(c.date).month())) << c.line;
    }
    EXPECT_FALSE(cutter.cut("1/2/2024 24:00:00.00 - Dialing"));
    EXPECT_FALSE(cutter.cut("x/2/2024 10:00:00.00 - Dialing"));
}

// The first-byte shortcut never changes what the setting's pattern matches.
TEST(LineReading, MessageTestsMatchAsTheirPatterns) {
    const std::string settings[] = {"Dialing", "",       "*",    "?ialing", "#",
                                    "[CD]",    "[]Dial", "[!x]", "D*g",     "Connection established",
                                    "]",       "!",      "-"};
    const std::string_view messages[] = {"Dialing.-HomeNet",
                                         "Dialing",
                                         "",
                                         "dialing",
                                         "Connection established at",
                                         "Connection establishe",
                                         "Connection establishEd",
                                         "Connectiom established",
                                         "7 up",
                                         "Hanging up",
                                         "xD",
                                         "]",
                                         "!",
                                         "-",
                                         "D"};
    for (const std::string& setting : settings) {
        MessageTest test(setting);
        logformat::Pattern pattern = logformat::Pattern::forSetting(setting);
        for (std::string_view message : messages)
            EXPECT_EQ(test.matches(message), pattern.matches(message)) << setting << " / " << message;
    }
}

// Speeds and account names are compared a word at a time up to sixteen bytes: a difference at
// any place of a text of any length counts.
TEST(LineReading, ShortTextsDifferAtAnyPlace) {
    const std::string base = "ABCDEFGHIJKLMNOPQRST";
    for (std::size_t size = 0; size <= base.size(); ++size) {
        const std::string text = base.substr(0, size);
        EXPECT_TRUE(sameText(text, std::string(text))) << size;
        EXPECT_FALSE(sameText(text, text + "U")) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string other = text;
            other[at] = 'x';
            EXPECT_FALSE(sameText(text, other)) << size << " " << at;
        }
    }
}

// A line after one of the same date may be cut without searching for its blank and point; it
// must be cut as a first line, which is searched, is.
TEST(LineReading, ALineAfterOneOfItsDateIsCutAsAFirstLine) {
    const char* lines[] = {
        "01-02-2024 10:00:00.00 - Dialing",
        "01-02-2024 23:59:59.99 - x",
        "01-02-2024 24:00:00.00 - x",
        "01-02-2024 10:60:00.00 - x",
        "01-02-2024 1:00:00.00 - x",
        "01-02-2024 10:00:0a.00 - x",
        "01-02-2024 10.00:00.00 - x",
        "01-02-2024 10:00:00.",
        "01-02-2024 10:00:00",
        "01-02-2024  10:00:00.00 - x",
        "01-02-2024 10:00:00:00.00 - x",
        "01-02-2024x10:00:00.00 - x",
        "01-02-2024 10:00:00.00",
        "01-02-2024 10:00:00.00 - Hanging.",
        "01-02-202410:00:00.00 - x",
        "01-02-2024 10:00:00 .00 - x",
    };
    for (const char* text : lines) {
        LineCutter first("mm-dd-yyyy"), following("mm-dd-yyyy");
        ASSERT_TRUE(following.cut("01-02-2024 00:00:00.00 - Modem reset."));
        std::optional<CutLine> expected = first.cut(text), cut = following.cut(text);
        ASSERT_EQ(cut.has_value(), expected.has_value()) << text;
        if (!expected)
            continue;
        EXPECT_EQ(cut->date, expected->date) << text;
        EXPECT_EQ(cut->time, expected->time) << text;
        EXPECT_EQ(cut->month, expected->month) << text;
        EXPECT_EQ(cut->messageAt, expected->messageAt) << text;
        EXPECT_EQ(cut->message, expected->message) << text;
    }
}
