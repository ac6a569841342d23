#include "engine/DayCategory.h"
#include "engine/Tariff.h"

#include "testsupport/SettingsFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using settings::Money;
using settings::Settings;
namespace keys = settings::keys;

using namespace engine;
using logformat::makeDate;
using logformat::makeTime;

namespace {

constexpr Date kSunday = makeDate(2000, 9, 3);
constexpr Date kMonday = makeDate(2000, 9, 4);

} // namespace

TEST(Tariff, ReadsClockTimesOfOneDay) {
    struct Case {
        const char* text;
        int seconds; // -1: not a clock time
    };
    for (const Case& c :
         {Case{"00:00:00", 0}, Case{"23:59:59", 86399}, Case{"08:00:00", 28800}, Case{"8:05:09", 29109},
          Case{" 17:00:00 ", 61200}, Case{"24:00:00", -1}, Case{"12:60:00", -1}, Case{"12:00:60", -1},
          Case{"12:00", -1}, Case{"", -1}, Case{"ab:cd:ef", -1}, Case{"123:00:00", -1},
          Case{"12:00:00:00", -1}, Case{"-1:00:00", -1}}) {
        auto time = parseClockTime(c.text);
        if (c.seconds < 0)
            EXPECT_FALSE(time.has_value()) << "'" << c.text << "'";
        else
            EXPECT_EQ(time, TimeOfDay{c.seconds}) << "'" << c.text << "'";
    }
}

TEST(Tariff, KeepsEveryEntryOfAKnownCategoryInListOrder) {
    Tariff tariff = Tariff::build({{"Default", "08:00:00", "17:00:00", "0.25"},
                                   {"Weekend", "00:00:00", "23:59:59", "9"},
                                   {"Default", "bad", "17:00:00", "1"},
                                   {"Holiday", "00:00:00", "23:59:59", ""},
                                   {"Default", "17:00:00", "08:00:00", "abc"}},
                                  {}, {}, true, true, "/");
    EXPECT_TRUE(tariff.hasCategory(DayKind::Default));
    EXPECT_TRUE(tariff.hasCategory(DayKind::Holiday));
    EXPECT_FALSE(tariff.hasCategory(DayKind::Sunday));
    EXPECT_FALSE(tariff.hasCategory(DayKind::SpecialDay));
    const auto& bands = tariff.bands(DayKind::Default);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].cost, Money::fromUnits(2500));
    EXPECT_FALSE(bands[1].readable);
    EXPECT_TRUE(bands[2].cost.isZero()) << "a fee that is not a number costs nothing";
    EXPECT_TRUE(tariff.bands(DayKind::Holiday)[0].cost.isZero());
}

// Every text the holiday dialog writes, with any separator, reads back as its own date and only
// that date.
TEST(Tariff, HolidayTextsReadBackAsTheirDates) {
    const std::vector<std::string> separators = {"/", "-", ".", ". "};
    const std::vector<Date> listed = {makeDate(2000, 9, 4), makeDate(2000, 2, 29), makeDate(1999, 12, 31),
                                      makeDate(1, 1, 1)};
    for (const std::string& written : separators) {
        std::vector<std::string> texts;
        for (Date date : listed)
            texts.push_back(holidayText(date, written));
        for (const std::string& locale : separators) {
            Tariff tariff =
                Tariff::build({{"Holiday", "00:00:00", "23:59:59", "1"}}, texts, {}, true, true, locale);
            int holidays = 0;
            for (Date date = makeDate(1999, 12, 1); date <= makeDate(2001, 3, 31);
                 date += std::chrono::days{1})
                holidays += tariff.isHoliday(date);
            const bool localeForm = written == locale || written.size() == 1;
            EXPECT_EQ(holidays, localeForm ? 3 : 0)
                << "written '" << written << "', locale '" << locale << "'";
            EXPECT_EQ(tariff.isHoliday(makeDate(1, 1, 1)), localeForm);
        }
    }
}

TEST(Tariff, HolidayTextIsDayMonthYearWithTheSeparator) {
    EXPECT_EQ(holidayText(makeDate(2000, 9, 4), "/"), "04/09/2000");
    EXPECT_EQ(holidayText(makeDate(999, 12, 25), "."), "25.12.0999");
    EXPECT_EQ(holidayText(makeDate(2000, 1, 1), ". "), "01. 01. 2000");
}

class TariffCacheTest : public SettingsFileTest {
protected:
    void SetUp() override {
        settings.addFeeEntry({"Default", "00:00:00", "23:59:59", "1"});
        settings.addFeeEntry({"Sunday", "00:00:00", "23:59:59", "2"});
    }

    TariffCache cache{settings, LocaleConventions::english()};
};

TEST_F(TariffCacheTest, SeesEveryChangeAtTheNextCall) {
    EXPECT_EQ(cache.DayCategory(kSunday), "Sunday");
    EXPECT_EQ(cache.rate(kSunday, makeTime(12, 0, 0)), Money::whole(2));

    settings.writeFlag(keys::optHoliday0, false);
    EXPECT_EQ(cache.DayCategory(kSunday), "Holiday");
    settings.write(keys::optHoliday0, "maybe");
    EXPECT_EQ(cache.DayCategory(kSunday), "Sunday") << "an unreadable option counts as True";

    settings.editFeeEntry(1, {"Default", "00:00:00", "23:59:59", "3.5"});
    EXPECT_EQ(cache.BandRate("Default", makeTime(12, 0, 0)), Money::fromUnits(35000));

    settings.addFeeEntry({"Holiday", "00:00:00", "23:59:59", "4"});
    EXPECT_EQ(cache.DayCategory(kMonday), "Default");
    settings.addHoliday("04/09/2000");
    EXPECT_EQ(cache.DayCategory(kMonday), "Holiday");
    settings.addFeeEntry({"Special Day", "00:00:00", "23:59:59", "5"});
    settings.addSpecialDay("Monday");
    settings.writeFlag(keys::optSpcDay0, false);
    EXPECT_EQ(cache.rate(kMonday, makeTime(12, 0, 0)), Money::whole(5));

    settings.replaceFeeEntries({});
    EXPECT_EQ(cache.DayCategory(kMonday), "");
    EXPECT_TRUE(cache.rate(kMonday, makeTime(12, 0, 0)).isZero());
}

TEST_F(TariffCacheTest, SeesWritesOfTheOtherProgram) {
    EXPECT_EQ(cache.rate(kMonday, makeTime(12, 0, 0)), Money::whole(1));
    winglue::Ini otherIni;
    otherIni.setIniName(path);
    Settings other(otherIni);
    other.editFeeEntry(1, {"Default", "00:00:00", "23:59:59", "7"});
    EXPECT_EQ(cache.rate(kMonday, makeTime(12, 0, 0)), Money::whole(7));
}

// One settings file, its holiday written with each separator, priced under locales of each.
TEST(TariffFile, AHolidayIsBilledTheSameUnderEveryDateSeparator) {
    for (const char* written : {"25/12/2026", "25.12.2026", "25-12-2026"}) {
        TempDir tmp;
        const std::string path = tmp.file("Dialmeter.ini");
        TempDir::write(path, std::string("[General]\r\nPhoCoIndex=2\r\nHollydayIndex=1\r\n\r\n"
                                         "[1]\r\nName=Default\r\nTF=00:00:00\r\nTT=23:59:59\r\nCost=1\r\n\r\n"
                                         "[2]\r\nName=Holiday\r\nTF=00:00:00\r\nTT=23:59:59\r\nCost=3\r\n\r\n"
                                         "[HollydayList]\r\n1=") +
                                 written + "\r\n");
        for (const char* separator : {"/", ".", "-"}) {
            winglue::Ini ini;
            ini.setIniName(path);
            Settings settings(ini);
            LocaleConventions locale = LocaleConventions::english();
            locale.dateSeparator = separator;
            TariffCache cache(settings, locale);
            EXPECT_EQ(cache.rate(makeDate(2026, 12, 25), makeTime(12, 0, 0)), Money::whole(3))
                << written << " under '" << separator << "'";
            EXPECT_EQ(cache.rate(makeDate(2026, 12, 24), makeTime(12, 0, 0)), Money::whole(1));
        }
    }
}

TEST(TariffFile, HugeListCountsPriceLikeTheEntriesTheFileHolds) {
    TempDir tmp;
    const std::string path = tmp.file("Dialmeter.ini");
    TempDir::write(path, "[General]\r\nPhoCoIndex=2000000000\r\nHollydayIndex=2000000000\r\n"
                         "SpcDaysIDX=2000000000\r\nISPFeeIdx=2000000000\r\n\r\n"
                         "[1]\r\nName=Holiday\r\nTF=00:00:00\r\nTT=23:59:59\r\nCost=3\r\n\r\n"
                         "[HollydayList]\r\n1=04/09/2000\r\n");
    winglue::Ini ini;
    ini.setIniName(path);
    Settings settings(ini);
    TariffCache cache(settings, LocaleConventions::english());
    EXPECT_EQ(cache.rate(kMonday, makeTime(12, 0, 0)), Money::whole(3));
    EXPECT_EQ(cache.DayCategory(kSunday), "");
}

// The rates keep the category of the last date they were asked for: dates in any order, back
// and forth between categories, give the rate the tariff gives each of them.
TEST(SnapshotRates, EachDateGetsTheRateOfItsOwnCategory) {
    Tariff tariff = Tariff::build({{"Default", "00:00:00", "11:59:59", "1"},
                                   {"Default", "12:00:00", "23:59:59", "2"},
                                   {"Sunday", "00:00:00", "23:59:59", "3"},
                                   {"Holiday", "20:00:00", "08:00:00", "4"},
                                   {"Special Day", "00:00:00", "23:59:59", "5"}},
                                  {"04/09/2000", "09/09/2000"}, {"Saturday"}, true, false, "/");
    const LocaleConventions locale = LocaleConventions::english();
    SnapshotRates rates(tariff, locale);
    const Date saturday = makeDate(2000, 9, 2), tuesday = makeDate(2000, 9, 5),
               holidaySaturday = makeDate(2000, 9, 9);
    const std::pair<Date, TimeOfDay> asked[] = {
        {tuesday, makeTime(9, 0, 0)},         {tuesday, makeTime(13, 0, 0)},
        {kMonday, makeTime(21, 0, 0)},        {kMonday, makeTime(12, 0, 0)},
        {tuesday, makeTime(21, 0, 0)},        {kSunday, makeTime(1, 0, 0)},
        {saturday, makeTime(1, 0, 0)},        {kSunday, makeTime(1, 0, 0)},
        {holidaySaturday, makeTime(7, 0, 0)}, {holidaySaturday, makeTime(9, 0, 0)},
        {kMonday, makeTime(7, 59, 59)},       {tuesday, makeTime(7, 59, 59)},
    };
    for (const auto& [date, time] : asked)
        EXPECT_EQ(rates.rate(date, time), BandRate(tariff, classifyDay(tariff, date, locale), time))
            << date.time_since_epoch().count() << " " << time.count();
}

// The rates keep the last rate for the seconds around its time where no band starts or ends:
// every second of days of each category, asked forwards, backwards and by jumps, gets the rate
// of its own band, with bands across midnight, overlapping, of one second, to the last second of
// the day and unreadable.
TEST(SnapshotRates, EverySecondGetsTheRateOfItsBand) {
    Tariff tariff = Tariff::build({{"Default", "08:00:00", "17:59:59", "1"},
                                   {"Default", "18:00:00", "07:59:59", "2"},
                                   {"Default", "12:00:00", "12:00:00", "3"},
                                   {"Default", "11:00:00", "13:30:00", "4"},
                                   {"Default", "25:00:00", "13:00:00", "9"},
                                   {"Sunday", "22:00:00", "23:59:59", "5"},
                                   {"Sunday", "00:00:00", "00:00:00", "6"},
                                   {"Holiday", "06:00:00", "06:00:00", "7"},
                                   {"Special Day", "23:00:00", "01:00:00", "8"}},
                                  {"04/09/2000"}, {"Saturday"}, true, true, "/");
    const LocaleConventions locale = LocaleConventions::english();
    SnapshotRates rates(tariff, locale);
    const Date days[] = {kMonday, kSunday, makeDate(2000, 9, 2), makeDate(2000, 9, 5), kMonday};
    auto check = [&](Date date, int64_t second) {
        const TimeOfDay time{second};
        const Money expected = BandRate(tariff, classifyDay(tariff, date, locale), time);
        const Money rate = rates.rate(date, time);
        EXPECT_EQ(rate, expected) << date.time_since_epoch().count() << " " << second;
        return rate == expected;
    };
    for (Date date : days) {
        int failures = 0;
        for (int64_t second = 0; second < 86400 && failures < 5; ++second)
            failures += !check(date, second);
        for (int64_t second = 86399; second >= 0 && failures < 5; --second)
            failures += !check(date, second);
        for (int64_t second = 0; second < 86400 * 7 && failures < 5; second += 3607)
            failures += !check(date, second % 86400);
    }
}
