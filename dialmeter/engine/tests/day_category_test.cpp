#include "engine/DayCategory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using settings::FeeEntry;

using namespace engine;
using logformat::makeDate;
using logformat::makeTime;

namespace {

// September 2000: the 3rd is a Sunday, the 4th a Monday, the 9th a Saturday.
constexpr Date kSunday = makeDate(2000, 9, 3);
constexpr Date kMonday = makeDate(2000, 9, 4);
constexpr Date kSaturday = makeDate(2000, 9, 9);

std::vector<FeeEntry> entriesFor(const std::vector<std::string>& categories) {
    std::vector<FeeEntry> entries;
    for (const auto& name : categories)
        entries.push_back({name, "00:00:00", "23:59:59", "1"});
    return entries;
}

} // namespace

TEST(DayCategory, AppliesTheFirstRuleThatMatches) {
    struct Case {
        const char* why;
        std::vector<std::string> categories;
        std::vector<std::string> holidays;
        std::vector<std::string> specialDays;
        bool optHoliday0, optSpcDay0;
        Date date;
        std::string_view expected;
    };
    const std::vector<std::string> all = {"Default", "Sunday", "Holiday", "Special Day"};
    const Case cases[] = {
        {"no fee entries", {}, {"03/09/2000"}, {"Sunday"}, true, true, kSunday, ""},
        {"only unknown categories", {"Weekend", "default"}, {}, {}, true, true, kMonday, ""},
        {"Sunday kept as Sunday", {"Sunday", "Holiday"}, {}, {}, true, true, kSunday, "Sunday"},
        {"every Sunday a holiday", {"Sunday"}, {}, {}, false, true, kSunday, "Holiday"},
        {"Sunday rule ignores the holiday list", all, {"03/09/2000"}, {}, true, false, kSunday, "Sunday"},
        {"Sunday without a Sunday band, listed",
         {"Holiday", "Default"},
         {"03/09/2000"},
         {},
         true,
         true,
         kSunday,
         "Holiday"},
        {"Sunday without a Sunday band, not listed",
         {"Holiday", "Default"},
         {},
         {},
         true,
         true,
         kSunday,
         "Default"},
        {"special holiday, use holiday", all, {"04/09/2000"}, {"Monday"}, true, true, kMonday, "Holiday"},
        {"special holiday, use special day",
         {"Holiday"},
         {"04/09/2000"},
         {"Monday"},
         true,
         false,
         kMonday,
         "Special Day"},
        {"listed holiday without a Holiday band",
         {"Default"},
         {"04/09/2000"},
         {},
         true,
         true,
         kMonday,
         "Default"},
        {"special Saturday", all, {}, {"Saturday"}, true, true, kSaturday, "Special Day"},
        {"special Saturday without a band",
         {"Default", "Holiday"},
         {},
         {"Saturday"},
         true,
         true,
         kSaturday,
         "Default"},
        {"other weekday", all, {"04/09/2000"}, {"Saturday"}, true, true, makeDate(2000, 9, 5), "Default"},
        {"special days compare exactly",
         all,
         {},
         {"saturday", " Saturday"},
         true,
         true,
         kSaturday,
         "Default"},
    };
    const LocaleConventions english = LocaleConventions::english();
    for (const Case& c : cases) {
        Tariff tariff = Tariff::build(entriesFor(c.categories), c.holidays, c.specialDays, c.optHoliday0,
                                      c.optSpcDay0, "/");
        EXPECT_EQ(DayCategory(tariff, c.date, english), c.expected) << c.why;
    }
}

TEST(DayCategory, NamesSpecialDaysInTheInterfaceLanguage) {
    Tariff tariff = Tariff::build(entriesFor({"Default", "Special Day", "Holiday"}), {"04/09/2000"},
                                  {"Sabtu", "Senin"}, true, false, "/");
    const LocaleConventions english = LocaleConventions::english();
    const LocaleConventions indonesian = LocaleConventions::indonesian();
    EXPECT_EQ(DayCategory(tariff, kSaturday, indonesian), "Special Day");
    EXPECT_EQ(DayCategory(tariff, kSaturday, english), "Default");
    EXPECT_EQ(DayCategory(tariff, kMonday, indonesian), "Special Day");
    EXPECT_EQ(DayCategory(tariff, kMonday, english), "Holiday");
}

TEST(DayCategory, ReadsHolidaysAsDatesWhateverTheSeparator) {
    // kMonday is 04/09/2000; only well-formed dates of that day count.
    const struct {
        const char* entry;
        bool holiday;
    } cases[] = {
        {"04-09-2000", true},  {"4/9/2000", true},     {"04.09.2000", true},  {" 04/09/2000 ", true},
        {"04 09 2000", false}, {"04/09.2000", false},  {"04/09/00", false},   {"04/09/02000", false},
        {"+4/09/2000", false}, {"04//09/2000", false}, {"31/02/2000", false}, {"garbage", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Tariff tariff = Tariff::build(entriesFor({"Holiday", "Default"}), {c.entry}, {}, true, true, "-");
        for (const char* separator : {"/", "-", ".", " "}) {
            LocaleConventions locale = LocaleConventions::english();
            locale.dateSeparator = separator;
            EXPECT_EQ(DayCategory(tariff, kMonday, locale), c.holiday ? "Holiday" : "Default")
                << '"' << c.entry << "\" under separator \"" << separator << '"';
        }
    }
    // The locale's own separator is read too, when it is none of the three.
    Tariff spaced = Tariff::build(entriesFor({"Holiday", "Default"}), {"04 09 2000"}, {}, true, true, " ");
    EXPECT_EQ(DayCategory(spaced, kMonday, LocaleConventions::english()), "Holiday");
}

TEST(BandRate, TakesTheLastBandThatHoldsTheTime) {
    Tariff tariff = Tariff::build({{"Default", "08:00:00", "17:00:00", "1"},
                                   {"Default", "17:00:00", "08:00:00", "2"},
                                   {"Sunday", "00:00:00", "00:00:00", "3"},
                                   {"Holiday", "10:00:00", "11:00:00", "4"},
                                   {"Holiday", "25:00:00", "11:00:00", "9"},
                                   {"Special Day", "00:00:00", "23:59:59", ""}},
                                  {}, {}, true, true, "/");
    struct Case {
        std::string_view category;
        TimeOfDay time;
        int64_t units;
    };
    const Case cases[] = {
        {"Default", makeTime(12, 0, 0), 10000},
        {"Default", makeTime(17, 0, 0), 20000},
        {"Default", makeTime(8, 0, 0), 20000},
        {"Default", makeTime(3, 0, 0), 20000},
        {"Default", makeTime(23, 59, 59), 20000},
        {"Sunday", makeTime(0, 0, 0), 30000},
        {"Sunday", makeTime(13, 14, 15), 30000},
        {"Sunday", makeTime(23, 59, 59), 30000},
        {"Holiday", makeTime(10, 30, 0), 40000},
        {"Holiday", makeTime(11, 0, 1), 0},
        {"Holiday", makeTime(9, 59, 59), 0},
        {"Special Day", makeTime(12, 0, 0), 0},
        {"", makeTime(12, 0, 0), 0},
        {"default", makeTime(12, 0, 0), 0},
        {"Special Day ", makeTime(12, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandRate(tariff, c.category, c.time).units(), c.units)
            << "'" << c.category << "' at " << c.time.count();
}

TEST(BandRate, IsZeroForEveryCategoryOfAnEmptyTariff) {
    Tariff empty;
    for (std::string_view category : {"Default", "Sunday", "Holiday", "Special Day"})
        EXPECT_TRUE(BandRate(empty, category, makeTime(12, 0, 0)).isZero()) << category;
}

TEST(Calendar, SecondsBetweenWrapsOncePastMidnight) {
    struct Case {
        TimeOfDay start, end;
        int64_t seconds;
    };
    for (const Case& c :
         {Case{makeTime(23, 59, 30), makeTime(0, 0, 10), 40}, Case{makeTime(10, 0, 0), makeTime(10, 0, 0), 0},
          Case{makeTime(7, 59, 50), makeTime(8, 10, 0), 610},
          Case{makeTime(0, 0, 1), makeTime(0, 0, 0), 86399}})
        EXPECT_EQ(SecondsBetween(c.start, c.end), c.seconds) << c.start.count() << " " << c.end.count();
}

TEST(Calendar, FormatHMSWritesAtLeastTwoFiguresEach) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00:00"}, Case{61, "00:01:01"}, Case{3599, "00:59:59"},
                          Case{36000 + 120 + 3, "10:02:03"}, Case{100 * 3600, "100:00:00"},
                          Case{1234 * 3600 + 59, "1234:00:59"}})
        EXPECT_EQ(FormatHMS(c.seconds), c.text) << c.seconds;
}

TEST(Calendar, WeekdayTextsInBothLanguages) {
    const char* english[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const char* indonesian[] = {"Minggu", "Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(weekdayText(101 + i, UiLanguage::English), english[i]);
        EXPECT_EQ(weekdayText(101 + i, UiLanguage::Indonesian), indonesian[i]);
    }
    EXPECT_EQ(weekdayText(100, UiLanguage::English), "");
    EXPECT_EQ(weekdayText(108, UiLanguage::Indonesian), "");
    EXPECT_EQ(weekdayNumber(kSunday), 1u);
    EXPECT_EQ(weekdayNumber(kSaturday), 7u);
}
