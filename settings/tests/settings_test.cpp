/*
 * Exercises the settings store against a real file: each test writes through the settings object
 * or lays down the file's text, then reads back through typed keys. The form of a key decides how
 * its stored text is read, and also which texts a typed write accepts, while a write through a
 * plain SettingKey stores the text unchecked. Many tests rely on that second way to plant values a
 * typed write would refuse. Lists are kept as a count plus entries numbered from 1, and the list
 * tests follow both through adding, editing and replacing. Failures are told apart by the number
 * of the RuntimeError: 6 for overflow, 9 for an entry number outside the list, 13 for a type
 * mismatch.
 */
#include "settings/Settings.h"
#include "winglue/RuntimeError.h"

#include "testsupport/SettingsFile.h"

#include <cmath>

using namespace settings;

namespace {

class SettingsTest : public SettingsFileTest {
protected:
    // Gives 0 when the action returns normally, so a call that wrongly succeeds fails the
    // comparison with the expected number. Exceptions of other types pass through to the test
    // framework.
    int errorNumber(const std::function<void()>& action) {
        try {
            action();
        } catch (const winglue::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
    // Searches the raw text of the file, so a section left behind empty is noticed too, which
    // reading its keys would not show. The match is exact: "[ 2 ]" or another letter case is not
    // found.
    bool hasSection(const std::string& name) { return file().find("[" + name + "]") != std::string::npos; }
};

} // namespace

TEST_F(SettingsTest, WithoutAFileEveryKeyReadsItsDefault) {
    struct IntegerDefault {
        Key<form::Integer> key;
        int32_t value;
    };
    // Defaults such as 3 for CheckConnection and 80 for BudgetWarnAt belong to the key and not to
    // the integer form, which is why they differ from row to row.
    for (auto d :
         {IntegerDefault{keys::DecNumber, 0}, IntegerDefault{keys::FreeTime, 0},
          IntegerDefault{keys::PhoneFreeTime, 0}, IntegerDefault{keys::PhoCoIndex, 0},
          IntegerDefault{keys::ISPFeeIdx, 0}, IntegerDefault{keys::CheckConnection, 3},
          IntegerDefault{keys::LimitConnection, 0}, IntegerDefault{keys::DisconnectAfter, 0},
          IntegerDefault{keys::DailyCostWidths[0], 1440}, IntegerDefault{keys::DailyCostWidths[7], 1440},
          IntegerDefault{keys::FeeListWidths[3], 1440}, IntegerDefault{keys::DCFontSize, 8},
          IntegerDefault{keys::RptFontSize, 8}, IntegerDefault{keys::DCFontColor, 0},
          IntegerDefault{keys::BudgetWarnAt, 80}})
        EXPECT_EQ(settings.integer(d.key), d.value) << d.key.section << ' ' << d.key.key;
    for (Key<form::Text> k : {keys::LogFile, keys::StartUp, keys::PreConnect, keys::PhoneMonthly,
                              keys::FormatNumber, keys::ShortNumber, keys::ConnectString, keys::DateFormat,
                              keys::DCFontName, keys::KeepLast, keys::Timer})
        EXPECT_EQ(settings.text(k), "") << k.key;
    EXPECT_TRUE(settings.fee(keys::IspPreConnectFee).isZero());
    EXPECT_TRUE(settings.fee(keys::PhonePreConnectFee).isZero());
    EXPECT_TRUE(settings.fee(keys::BudgetMonthly).isZero());
    EXPECT_EQ(settings.lenientNumber(keys::OldUser), 0);
    EXPECT_EQ(settings.rounded(keys::HollydayIndex), 0);
    // The strict reading keeps "no value" apart from 0, whereas the rounded and the lenient
    // readings above give 0 for a missing key.
    EXPECT_EQ(settings.integerStrict(keys::DllVersion), std::nullopt);
    EXPECT_TRUE(settings.flag(keys::optHoliday0));
    EXPECT_TRUE(settings.flag(keys::optSpcDay0));
    EXPECT_FALSE(settings.flag(keys::RptFontBold));
    EXPECT_FALSE(settings.flag(keys::RptFontItalic));
    EXPECT_FALSE(settings.flag(keys::BudgetHangUp));
    EXPECT_TRUE(settings.feeEntries().empty());
    EXPECT_TRUE(settings.ispAccounts().empty());
    EXPECT_TRUE(settings.holidays().empty());
    EXPECT_TRUE(settings.specialDays().empty());
    EXPECT_FALSE(std::filesystem::exists(path)); // reading creates nothing
}

TEST_F(SettingsTest, EachFormReadsTheSameTextItsOwnWay) {
    // Only this key carries a default. Rows "abc" and "" read as 3 through it, so the default also
    // covers a stored text without a leading number.
    constexpr Key<form::Integer> integerKey{"Test", "Integer", "3"};
    constexpr Key<form::Fee> feeKey{"Test", "Fee"};
    constexpr Key<form::Strict> strictKey{"Test", "Strict"};
    constexpr Key<form::Rounded> roundedKey{"Test", "Rounded"};
    constexpr Key<form::Number> numberKey{"Test", "Number"};
    // Marks the rows where reading the fee has to fail with error 13; it is not compared with an
    // amount.
    constexpr int64_t kMismatch = INT64_MIN;
    struct Case {
        const char* stored;
        // Stops at the first character that cannot belong to a whole number, so 12.75 gives 12 and
        // 1e2 gives 1, while the rounded reading gives 13 and 100.
        int32_t integer;                    // default 3
        int64_t amount;                     // the leading number, ten-thousandths
        int64_t fee;                        // ten-thousandths, or kMismatch
        std::optional<int32_t> strictWhole; // rounded halves to even
        int32_t rounded;                    // leading number rounded halves to even
    };
    // 4.5 and 5.5 together pin down the rounding to even: they become 4 and 6, where rounding
    // halves up would give 5 and 6. In the row 12abc the fee and strict readings refuse what the
    // other three take as 12.
    const Case cases[] = {
        {"12.50", 12, 125000, 125000, 12, 12},
        {"12.75", 12, 127500, 127500, 13, 13},
        {"4.5", 4, 45000, 45000, 4, 4},
        {"5.5", 5, 55000, 55000, 6, 6},
        {" -5 ", -5, -50000, -50000, -5, -5},
        {"1e2", 1, 1000000, 1000000, 100, 100},
        {"12abc", 12, 120000, kMismatch, std::nullopt, 12},
        {"abc", 3, 0, kMismatch, std::nullopt, 0},
        {"", 3, 0, 0, std::nullopt, 0}, // an empty fee is no fee
    };
    for (const auto& c : cases) {
        // The conversion to SettingKey drops the form, so the same text is stored under all five
        // keys; a typed write of "abc" to a fee key would throw.
        for (SettingKey k : {SettingKey(integerKey), SettingKey(feeKey), SettingKey(strictKey),
                             SettingKey(roundedKey), SettingKey(numberKey)})
            settings.write(k, c.stored);
        EXPECT_EQ(settings.integer(integerKey), c.integer) << c.stored;
        EXPECT_DOUBLE_EQ(settings.lenientNumber(numberKey), double(c.amount) / 10000) << c.stored;
        if (c.fee == kMismatch)
            EXPECT_EQ(errorNumber([&] { settings.fee(feeKey); }), 13) << c.stored;
        else
            EXPECT_EQ(settings.fee(feeKey).units(), c.fee) << c.stored;
        EXPECT_EQ(settings.integerStrict(strictKey), c.strictWhole) << c.stored;
        EXPECT_EQ(settings.rounded(roundedKey), c.rounded) << c.stored;
    }
    // Stored unchecked again, so that the error comes from the reading and not from the write.
    settings.write(SettingKey(feeKey), "1.5x");
    try {
        settings.fee(feeKey);
        ADD_FAILURE() << "a fee that is not an amount was read";
    } catch (const winglue::RuntimeError& e) {
        // The message names section, key and stored text, enough to find the bad line in the file.
        EXPECT_EQ(e.description(), "Type mismatch: [Test] Fee is \"1.5x\", not an amount");
    }
    // the plain-number reading has no amount's range or four-decimal limit
    struct Plain {
        const char* stored;
        double value;
    };
    // Values beyond a double do not throw here: 1e400 becomes HUGE_VAL with its sign kept, and
    // 1e-400 becomes 0. "e5" has no figures before the letter, so it holds no leading number.
    for (auto p :
         {Plain{"1.23456789", 1.23456789}, Plain{"1e20", 1e20}, Plain{" -2.5e3x", -2500},
          Plain{"1e400", HUGE_VAL}, Plain{"-1e400", -HUGE_VAL}, Plain{"1e-400", 0}, Plain{"e5", 0}}) {
        settings.write(numberKey, p.stored);
        EXPECT_EQ(settings.lenientNumber(numberKey), p.value) << p.stored;
    }
    // Too large a number is an overflow for the strict reading, while the integer form would
    // settle for the nearer end of the 32-bit range.
    settings.write(SettingKey(strictKey), "99999999999");
    EXPECT_EQ(errorNumber([&] { settings.integerStrict(strictKey); }), 6);
}

TEST_F(SettingsTest, AdvancedOptionsAreTrueUnlessTheyReadFalse) {
    struct Case {
        const char* stored;
        bool optHoliday0, rptFontBold; // defaults True and False
    };
    // Letter case and blanks around the word do not matter, but the word does: "0", "-1" and "Yes"
    // are not answers, so each key gives its own default.
    for (auto c : {Case{"True", true, true}, Case{"False", false, false}, Case{"false", false, false},
                   Case{" TRUE ", true, true}, Case{"0", true, false}, Case{"-1", true, false},
                   Case{"Yes", true, false}, Case{"", true, false}}) {
        // Both keys get the same text, so equal columns mean that the text decided the result and
        // differing columns that the defaults did. The flagIfSet check below relies on this.
        settings.write(keys::optHoliday0, c.stored);
        settings.write(keys::RptFontBold, c.stored);
        EXPECT_EQ(settings.flag(keys::optHoliday0), c.optHoliday0) << '"' << c.stored << '"';
        EXPECT_EQ(settings.flag(keys::RptFontBold), c.rptFontBold) << '"' << c.stored << '"';
        // Only True and False are answers of their own; anything else falls back to the default.
        EXPECT_EQ(settings.flagIfSet(keys::optHoliday0).has_value(), c.optHoliday0 == c.rptFontBold)
            << '"' << c.stored << '"';
    }
    settings.writeFlag(keys::optSpcDay0, false);
    settings.writeFlag(keys::optSpcDay1, true);
    EXPECT_EQ(settings.stored(keys::optSpcDay0), "False");
    EXPECT_EQ(settings.stored(keys::optSpcDay1), "True");
    // With the stored False gone, the key's default of True shows again.
    settings.remove(keys::optSpcDay0);
    EXPECT_TRUE(settings.flag(keys::optSpcDay0));
}

TEST_F(SettingsTest, KeyNamesMatchWithoutRegardToCase) {
    settings.write(keys::LogFile, "/var/log/modem.log");
    settings.write(keys::logFile, "/home/user/ModemLog.txt");
    EXPECT_EQ(settings.text(keys::LogFile), "/home/user/ModemLog.txt");
    // Reading the key back would not reveal a second line left beside the first, so the file's
    // text is searched for the old value.
    const std::string text = file();
    EXPECT_EQ(text.find("modem.log"), std::string::npos) << text;
}

TEST_F(SettingsTest, DecNumberWritesBothNumberFormats) {
    struct Case {
        int decimals;
        const char *decNumber, *formatNumber, *shortNumber;
    };
    // The count is held within 0 to 4, so 9 is stored as 4 and -1 as 0. Both formats get one # per
    // decimal, and with none the point still stays at the end.
    for (auto c : {Case{0, "0", "#,##0.", "#0."}, Case{2, "2", "#,##0.##", "#0.##"},
                   Case{4, "4", "#,##0.####", "#0.####"}, Case{9, "4", "#,##0.####", "#0.####"},
                   Case{-1, "0", "#,##0.", "#0."}}) {
        // One call has to store three keys, and the formats must follow the settled count, not the
        // one passed in.
        settings.setDecNumber(c.decimals);
        EXPECT_EQ(settings.stored(keys::DecNumber), c.decNumber) << c.decimals;
        EXPECT_EQ(settings.text(keys::FormatNumber), c.formatNumber) << c.decimals;
        EXPECT_EQ(settings.text(keys::ShortNumber), c.shortNumber) << c.decimals;
    }
}

TEST_F(SettingsTest, FeeEntriesAreNumberedWithoutGaps) {
    // The third entry runs past midnight, from 22:00 to 06:00, and has no cost; both are stored as
    // given.
    const FeeEntry a{"Default", "00:00:00", "07:59:59", "2"}, b{"Sunday", "00:00:00", "23:59:59", "1.5"},
        c{"Holiday", "22:00:00", "06:00:00", ""};
    EXPECT_EQ(settings.addFeeEntry({"  Default ", a.tf, a.tt, a.cost}), 1); // the name is stored trimmed
    EXPECT_EQ(settings.addFeeEntry(b), 2);
    EXPECT_EQ(settings.addFeeEntry(c), 3);
    EXPECT_EQ(settings.integer(keys::PhoCoIndex), 3);
    EXPECT_EQ(settings.feeEntries(), (std::vector<FeeEntry>{a, b, c}));

    const FeeEntry edited{"Special Day", "08:00:00", "16:00:00", "3"};
    settings.editFeeEntry(2, edited);
    EXPECT_EQ(settings.feeEntries(), (std::vector<FeeEntry>{a, edited, c}));
    // Editing accepts only the numbers of existing entries, here 1 to 3, so 4 does not append and
    // 0 does not count as the first.
    EXPECT_EQ(errorNumber([&] { settings.editFeeEntry(4, edited); }), 9);
    EXPECT_EQ(errorNumber([&] { settings.editFeeEntry(0, edited); }), 9);
    // A refused edit must not leave a section behind that the count does not cover.
    EXPECT_FALSE(hasSection("4"));

    // Entry c moves from number 3 to 2, so its old section [3] has to go or it would remain as a
    // stray copy.
    settings.replaceFeeEntries({a, c}); // the second deleted
    EXPECT_EQ(settings.stored(keys::PhoCoIndex), "2");
    EXPECT_EQ(settings.feeEntries(), (std::vector<FeeEntry>{a, c}));
    EXPECT_FALSE(hasSection("3"));

    // An emptied list keeps its count as "0" but none of its sections.
    settings.replaceFeeEntries({});
    EXPECT_EQ(settings.stored(keys::PhoCoIndex), "0");
    EXPECT_FALSE(hasSection("1"));
    EXPECT_FALSE(hasSection("2"));
}

TEST_F(SettingsTest, ReadsListsAsTheFileHoldsThem) {
    // Sections and keys written as "1" are found by the readers that ask for " 1"; a count beyond
    // the stored entries gives empty ones.
    setFile("[General]\r\nPhoCoIndex=2\r\nHollydayIndex=3\r\nSpcDaysIDX=1\r\nISPFeeIdx=1\r\n\r\n"
            "[1]\r\nName=Default\r\nTF=00:00:00\r\nTT=23:59:59\r\nCost=5\r\n\r\n"
            "[ 2 ]\r\nname=Sunday\r\nTF=00:00:00\r\nTT=23:59:59\r\n\r\n"
            "[HollydayList]\r\n1=01/01/2001\r\n2=17/08/2001\r\n\r\n"
            "[SpecialDays]\r\n1=Saturday\r\n\r\n"
            "[isp1]\r\nAcc=Net\r\nMonthly=12.75\r\n");
    // "[ 2 ]" and the lower-case "name" are still found, and the missing Cost gives an empty text
    // instead of dropping the entry.
    EXPECT_EQ(settings.feeEntries(), (std::vector<FeeEntry>{{"Default", "00:00:00", "23:59:59", "5"},
                                                            {"Sunday", "00:00:00", "23:59:59", ""}}));
    // The count asks for three and the section holds two, so the third comes back empty and the
    // positions still match the count.
    EXPECT_EQ(settings.holidays(), (std::vector<std::string>{"01/01/2001", "17/08/2001", ""}));
    EXPECT_EQ(settings.specialDays(), (std::vector<std::string>{"Saturday"}));
    EXPECT_EQ(settings.ispAccounts(), (std::vector<IspAccount>{{"Net", "12.75", ""}}));
}

TEST_F(SettingsTest, AccountsAreNumberedWithoutGaps) {
    const IspAccount a{"Net", "10", "100"}, b{"Work", "", ""}, c{"Home", "0", "0"}, d{"Spare", "5", "50"};
    for (const IspAccount& account : {a, b, c})
        settings.addIspAccount(account);
    EXPECT_EQ(settings.addIspAccount(d), 4);
    EXPECT_EQ(settings.stored(keys::ISPFeeIdx), "4");
    // Accounts live in sections named ISP plus their number, so they do not collide with the fee
    // entries in [1], [2] and so on.
    EXPECT_TRUE(hasSection("ISP4"));
    settings.editIspAccount(2, {"Work", "0", "0"});
    EXPECT_EQ(settings.ispAccount(2), (IspAccount{"Work", "0", "0"}));
    EXPECT_EQ(errorNumber([&] { settings.editIspAccount(5, a); }), 9);

    // Dropping the second account moves c to 2 and d to 3, which leaves [ISP4] as the section to
    // delete.
    settings.replaceIspAccounts({a, c, d});
    EXPECT_EQ(settings.stored(keys::ISPFeeIdx), "3");
    EXPECT_EQ(settings.ispAccounts(), (std::vector<IspAccount>{a, c, d}));
    EXPECT_FALSE(hasSection("ISP4"));
}

TEST_F(SettingsTest, HolidaysAndSpecialDaysAreNumberedWithoutGaps) {
    // Pointers to member functions let one loop put both lists through the same steps, so holidays
    // and special days are held to the same behaviour.
    struct List {
        const char* section;
        SettingKey count;
        std::vector<std::string> (Settings::*read)();
        int (Settings::*add)(std::string_view);
        void (Settings::*replace)(const std::vector<std::string>&);
        std::vector<std::string> entries;
    };
    const List lists[] = {
        {"HollydayList",
         keys::HollydayIndex,
         &Settings::holidays,
         &Settings::addHoliday,
         &Settings::replaceHolidays,
         {"01/01/2001", "17/08/2001", "25/12/2001"}},
        {"SpecialDays",
         keys::SpcDaysIDX,
         &Settings::specialDays,
         &Settings::addSpecialDay,
         &Settings::replaceSpecialDays,
         {"Friday", "Saturday", "Monday"}},
    };
    for (const List& list : lists) {
        const auto& e = list.entries;
        // Adding returns the new entry's number, counted from 1, which leaves 0 free to say that
        // nothing was added.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((settings.*list.add)(e[size_t(i)]), i + 1) << list.section;
        EXPECT_EQ((settings.*list.add)(e[1]), 0) << list.section; // already there: nothing written
        EXPECT_EQ((settings.*list.add)(""), 0) << list.section;
        // Still 3 after the duplicate and the empty text, so neither refused call touched the
        // count.
        EXPECT_EQ(settings.stored(list.count), "3") << list.section;
        EXPECT_EQ((settings.*list.read)(), e) << list.section;

        (settings.*list.replace)({e[0], e[2]});
        EXPECT_EQ(settings.stored(list.count), "2") << list.section;
        EXPECT_EQ((settings.*list.read)(), (std::vector<std::string>{e[0], e[2]})) << list.section;
        // Reads the file directly, because the list reading stops at the count of 2 and would hide
        // a leftover third line.
        EXPECT_EQ(ini.ReadINI(list.section, "3"), "") << list.section;

        (settings.*list.replace)({});
        EXPECT_EQ(settings.stored(list.count), "0") << list.section;
        EXPECT_FALSE(hasSection(list.section)) << list.section;
    }
}

TEST_F(SettingsTest, HugeListCountsCostNoMoreThanTheFileHolds) {
    // Two thousand million claimed entries: the reads end at once with the real entries first and
    // never more entries than the file has lines.
    setFile("[General]\r\nPhoCoIndex=2000000000\r\nHollydayIndex=2000000000\r\nSpcDaysIDX=2000000000\r\n"
            "ISPFeeIdx=2000000000\r\n\r\n"
            "[1]\r\nName=Default\r\nTF=00:00:00\r\nTT=23:59:59\r\nCost=5\r\n\r\n"
            "[HollydayList]\r\n1=01/01/2001\r\n\r\n[SpecialDays]\r\n1=Saturday\r\n\r\n[ISP1]\r\nAcc=Net\r\n");
    // The file text above has 16 lines that are not blank: five in [General], five in [1] and two
    // in each of the other three sections. That number caps the claimed count.
    const std::size_t lines = 16;
    const auto fees = settings.feeEntries();
    // Asserted, not just expected, since the checks below index into the list.
    ASSERT_EQ(fees.size(), lines);
    EXPECT_EQ(fees[0], (FeeEntry{"Default", "00:00:00", "23:59:59", "5"}));
    EXPECT_EQ(fees[1], FeeEntry{});
    const auto holidays = settings.holidays();
    ASSERT_EQ(holidays.size(), lines);
    EXPECT_EQ(holidays[0], "01/01/2001");
    EXPECT_EQ(settings.specialDays().size(), lines);
    const auto accounts = settings.ispAccounts();
    ASSERT_EQ(accounts.size(), lines);
    EXPECT_EQ(accounts[0].acc, "Net");
    // A new entry goes after what the file can hold, and a replacement deletes every old one.
    EXPECT_EQ(settings.addFeeEntry({"Sunday", "00:00:00", "23:59:59", "1"}), int(lines) + 1);
    // Reading back a single entry shows that the count now follows the list given and no longer
    // claims 2000000000.
    settings.replaceFeeEntries({{"Default", "00:00:00", "23:59:59", "2"}});
    EXPECT_EQ(settings.feeEntries(), (std::vector<FeeEntry>{{"Default", "00:00:00", "23:59:59", "2"}}));
}

// A whole number beyond 32 bits is read as the nearer end of that range, never wrapped around
// into a small one: a warning level of 4294967346 is no 50%.
TEST_F(SettingsTest, IntegerReadNeverWraps) {
    struct Case {
        const char* stored;
        int32_t value;
    };
    // 4294967346 is 2^32 + 50 and would wrap to 50; -4294967297 is -(2^32 + 1) and would wrap to
    // -1. The last row shows that blanks before the number and letters after it are still passed
    // over.
    for (auto c : {Case{"4294967346", INT32_MAX}, Case{"2147483648", INT32_MAX},
                   Case{"-4294967297", INT32_MIN}, Case{"99999999999999999999999", INT32_MAX},
                   Case{"2147483647", INT32_MAX}, Case{"-2147483648", INT32_MIN}, Case{" 50abc", 50}}) {
        // Written through SettingKey because the typed write refuses numbers beyond 32 bits with
        // error 6, and this test needs them in the file.
        settings.write(SettingKey(keys::BudgetWarnAt), c.stored);
        EXPECT_EQ(settings.integer(keys::BudgetWarnAt), c.value) << c.stored;
    }
}

// A typed write stores a value only when every reader of its key takes it as written; otherwise
// it fails as the reader would, naming the key, and the value stored before stays.
TEST_F(SettingsTest, TypedWritesStoreOnlyWhatEveryReaderTakes) {
    struct Case {
        std::function<void()> write;
        // Holds keys of different forms in one table, at the price of losing the form; the typed
        // call is therefore kept apart in write.
        SettingKey key;
        const char* value;
        int error; // 0: written
        std::string description = {};
    };
    // Taking the key as auto keeps its form, so the checked write for that form is the one called.
    // The inner lambda copies key and value because it runs long after this call has returned.
    auto writer = [&](auto key, const char* value) {
        return [this, key, value] { settings.write(key, value); };
    };
    // Whether a text is refused depends on the form: "abc" is stored for CheckConnection, whose
    // reading falls back to its default, but "x" fails for DllVersion, which has to be a number.
    // 1000000000000000 fails as an amount because it needs 10^19 ten-thousandths, more than 64
    // bits hold. -4294967246 would wrap to 50.
    const Case cases[] = {
        {writer(keys::BudgetMonthly, "250.5"), keys::BudgetMonthly, "250.5", 0},
        {writer(keys::BudgetMonthly, ""), keys::BudgetMonthly, "", 0},
        {writer(keys::BudgetMonthly, "1e20"), keys::BudgetMonthly, "1e20", 6,
         "Overflow: [Budget] Monthly is \"1e20\", beyond the range of amounts"},
        {writer(keys::BudgetMonthly, "1000000000000000"), keys::BudgetMonthly, "1000000000000000", 6},
        {writer(keys::BudgetMonthly, "abc"), keys::BudgetMonthly, "abc", 13,
         "Type mismatch: [Budget] Monthly is \"abc\", not an amount"},
        {writer(keys::IspPreConnectFee, "12,5"), keys::IspPreConnectFee, "12,5", 13},
        {writer(keys::DisconnectAfter, "99999999999"), keys::DisconnectAfter, "99999999999", 6,
         "Overflow: [General] DisconnectAfter is \"99999999999\", beyond 2147483647"},
        {writer(keys::BudgetWarnAt, "-4294967246"), keys::BudgetWarnAt, "-4294967246", 6},
        {writer(keys::CheckConnection, "abc"), keys::CheckConnection, "abc", 0}, // reads as its default
        {writer(keys::DisconnectAfter, "2147483647"), keys::DisconnectAfter, "2147483647", 0},
        {writer(keys::HollydayIndex, "1e20"), keys::HollydayIndex, "1e20", 6},
        {writer(keys::DllVersion, "x"), keys::DllVersion, "x", 13,
         "Type mismatch: [General] DllVersion is \"x\", not a number"},
        {writer(keys::DllVersion, "3000000000"), keys::DllVersion, "3000000000", 6},
        {writer(keys::Timer, "1e20"), keys::Timer, "1e20", 0}, // a text as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.name() + " = " + c.value);
        // Stored unchecked through the plain key, although "before" is neither number nor amount,
        // so that a refused write can be seen to leave it alone.
        settings.write(c.key, "before");
        try {
            c.write();
            // Reached only if the write did not throw, so a row that expects an error fails here.
            EXPECT_EQ(c.error, 0);
            EXPECT_EQ(settings.stored(c.key), c.value);
        } catch (const winglue::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
            // Rows without a description are checked by error number alone.
            if (!c.description.empty()) {
                EXPECT_EQ(e.description(), c.description);
            }
            EXPECT_EQ(settings.stored(c.key), "before");
        }
    }
}
