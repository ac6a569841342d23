#include "logformat/Calendar.h"
#include "testsupport/FakeClock.h"

#include <gtest/gtest.h>

using namespace logformat;

TEST(Calendar, DaysInMonthFollowsTheGregorianRule) {
    struct Case {
        int month, year, days;
    };
    for (auto c :
         {Case{2, 2000, 29}, Case{2, 2100, 28}, Case{2, 1900, 28}, Case{2, 2004, 29}, Case{9, 2000, 30},
          Case{8, 2000, 31}, Case{12, 2000, 31}, Case{7, 2001, 31}, Case{11, 2001, 30}})
        EXPECT_EQ(daysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Calendar, ValidDateRejectsDaysThatDoNotExist) {
    EXPECT_TRUE(validDate(2000, 2, 29));
    EXPECT_FALSE(validDate(2001, 2, 29));
    EXPECT_FALSE(validDate(2000, 13, 1));
    EXPECT_FALSE(validDate(2000, 0, 1));
    EXPECT_FALSE(validDate(2000, 4, 31));
}

TEST(Calendar, FakeClockCarriesWholeDaysIntoTheDate) {
    testsupport::FakeClock clock({makeDate(2000, 12, 31), makeTime(23, 59, 50)});
    clock.advance(std::chrono::seconds{15});
    EXPECT_EQ(clock.today(), makeDate(2001, 1, 1));
    EXPECT_EQ(clock.now().time, makeTime(0, 0, 5));
}
