#include "logformat/DateFormat.h"

#include <gtest/gtest.h>

#include <optional>

using namespace logformat;

namespace {

struct ReadCase {
    const char* pattern;
    const char* text;
    std::optional<Date> date;
};

} // namespace

TEST(DateFormat, ReadsTheNumbersInThePatternsOrder) {
    const ReadCase cases[] = {
        {"mm-dd-yyyy", "09-01-2000", makeDate(2000, 9, 1)},
        {"dd-mm-yyyy", "09-01-2000", makeDate(2000, 1, 9)},
        {"yyyy/mm/dd", "2000/09/01", makeDate(2000, 9, 1)},
        {"MM-DD-YYYY", "09-01-2000", makeDate(2000, 9, 1)},
        // separators need not be the pattern's
        {"mm-dd-yyyy", "09/01/2000", makeDate(2000, 9, 1)},
        {"m/d/yyyy", "9.1.2000", makeDate(2000, 9, 1)},
        {"mm-dd-yyyy", "9-1-2000", makeDate(2000, 9, 1)},
        // fields side by side take their own width
        {"ddmmyyyy", "01092000", makeDate(2000, 9, 1)},
        {"yyyymmdd", "20000901", makeDate(2000, 9, 1)},
        // a month above 12 with a day that is not: day and month swapped
        {"mm-dd-yyyy", "25-12-2000", makeDate(2000, 12, 25)},
        {"dd-mm-yyyy", "12-25-2000", makeDate(2000, 12, 25)},
        {"mm-dd-yyyy", "13-13-2000", std::nullopt},
        // two-figure years
        {"mm-dd-yy", "09-01-00", makeDate(2000, 9, 1)},
        {"mm-dd-yy", "09-01-29", makeDate(2029, 9, 1)},
        {"mm-dd-yy", "09-01-30", makeDate(1930, 9, 1)},
        {"mm-dd-yy", "09-01-2000", makeDate(2000, 9, 1)},
        // a pattern without a field: the usual month, day, year order
        {"", "09-01-2000", makeDate(2000, 9, 1)},
        {"dd", "09-01-2000", makeDate(2000, 1, 9)},
        // texts that name no date
        {"mm-dd-yyyy", "02-30-2000", std::nullopt},
        {"mm-dd-yyyy", "02-29-2001", std::nullopt},
        {"mm-dd-yyyy", "02-29-2000", makeDate(2000, 2, 29)},
        {"mm-dd-yyyy", "09-01", std::nullopt},
        {"mm-dd-yyyy", "09-01-2000-5", std::nullopt},
        {"mm-dd-yyyy", "00-01-2000", std::nullopt},
        {"mm-dd-yyyy", "09-01-0000", std::nullopt},
        {"mm-dd-yyyy", "09-01-20000", std::nullopt},
        {"mm-dd-yyyy", "09-01-99999999999999999999", std::nullopt},
        {"mm-dd-yyyy", "", std::nullopt},
        {"mm-dd-yyyy", "Sep-01-2000", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormat(c.pattern).read(c.text), c.date) << c.pattern << " / " << c.text;
}

TEST(DateFormat, WritesTheDateWithThePlaceholders) {
    struct Case {
        const char* pattern;
        Date date;
        const char* text;
    };
    const Case cases[] = {
        {"mm-dd-yyyy", makeDate(2000, 9, 1), "09-01-2000"},
        {"m/d/yy", makeDate(2000, 9, 1), "9/1/00"},
        {"d.m.yyyy", makeDate(1999, 12, 31), "31.12.1999"},
        {"dd mm yyyy (ISP log)", makeDate(2004, 2, 29), "29 02 2004 (ISP log)"},
        {"yyyymmdd", makeDate(987, 3, 4), "09870304"},
        {"", makeDate(2000, 9, 1), ""},
    };
    for (const auto& c : cases) {
        DateFormat format(c.pattern);
        EXPECT_EQ(format.write(c.date), c.text) << c.pattern;
        EXPECT_EQ(format.writtenLength(c.date), std::string(c.text).size()) << c.pattern;
    }
}

TEST(DateFormat, ReadsBackWhatItWrites) {
    for (const char* pattern : {"mm-dd-yyyy", "dd/mm/yyyy", "m-d-yyyy", "d.m.yy", "yyyymmdd", "ddmmyy"}) {
        DateFormat format(pattern);
        for (Date date = makeDate(1999, 12, 20); date < makeDate(2001, 3, 1); date += std::chrono::days{1})
            ASSERT_EQ(format.read(format.write(date)), date) << pattern << " " << format.write(date);
    }
}

TEST(DateFormat, CopiesStandAlone) {
    DateFormat copy;
    {
        DateFormat original("dd.mm.yyyy x");
        copy = original;
    }
    EXPECT_EQ(copy.write(makeDate(2000, 9, 1)), "01.09.2000 x");
}
