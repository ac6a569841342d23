#include "engine/DateText.h"
#include "engine/NumberFormat.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

using settings::BoxChange;
using settings::Money;
using settings::NumberBox;
using settings::Settings;

using namespace engine;

namespace engine {
void PrintTo(const Money& value, std::ostream* out) {
    *out << value.toString();
}
} // namespace engine

namespace {

Money amount(const char* text) {
    return *Money::parse(text);
}

const LocaleConventions kEnglish = LocaleConventions::english();
const LocaleConventions kIndonesian = LocaleConventions::indonesian();

struct FormatCase {
    const char* format;
    const char* value;
    const char* english;    // "," grouping, "." decimals
    const char* indonesian; // "." grouping, "," decimals
};

} // namespace

TEST(NumberFormat, WritesAmountsInBothSeparatorConventions) {
    const std::string two = Settings::formatNumberFor(2), none = Settings::formatNumberFor(0),
                      four = Settings::formatNumberFor(4), shortTwo = Settings::shortNumberFor(2);
    const FormatCase cases[] = {
        {two.c_str(), "12000.5", "12,000.5", "12.000,5"},
        {two.c_str(), "12000", "12,000.", "12.000,"},
        {two.c_str(), "0", "0.", "0,"},
        {two.c_str(), "0.125", "0.13", "0,13"}, // display rounding: halves away from zero
        {two.c_str(), "-0.125", "-0.13", "-0,13"},
        {two.c_str(), "-1234567.5", "-1,234,567.5", "-1.234.567,5"},
        {two.c_str(), "-0.004", "0.", "0,"}, // rounds to zero: no sign
        {none.c_str(), "2.5", "3.", "3,"},
        {none.c_str(), "1.5", "2.", "2,"},
        {none.c_str(), "-2.5", "-3.", "-3,"},
        {none.c_str(), "999.5", "1,000.", "1.000,"},
        {four.c_str(), "1234.5678", "1,234.5678", "1.234,5678"},
        {four.c_str(), "0.0001", "0.0001", "0,0001"},
        {shortTwo.c_str(), "12000.5", "12000.5", "12000,5"},
        {"", "12.5", "12.5", "12,5"}, // general form: no grouping, no trailing zeros
        {"", "1234567", "1234567", "1234567"},
        {"", "-0.25", "-0.25", "-0,25"},
        {"0.00", "1.5", "1.50", "1,50"},
        {"#.##", "0.5", ".5", ",5"},
        {"#,##0.00 h", "1234", "1,234.00 h", "1.234,00 h"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(amount(c.value), c.format, kEnglish), c.english) << c.format << ' ' << c.value;
        EXPECT_EQ(formatNumber(amount(c.value), c.format, kIndonesian), c.indonesian)
            << c.format << ' ' << c.value;
    }
}

TEST(NumberFormat, WritesSpeedsAsWholeNumbers) {
    EXPECT_EQ(formatNumber(int64_t(115200), "#,##0", kEnglish), "115,200");
    EXPECT_EQ(formatNumber(int64_t(115200), "#,##0", kIndonesian), "115.200");
    EXPECT_EQ(formatNumber(int64_t(0), "#,##0", kEnglish), "0");
    EXPECT_EQ(formatNumber(int64_t(-33600), "#,##0", kEnglish), "-33,600");
    EXPECT_EQ(formatNumber(int64_t(115200), "", kEnglish), "115200");
}

TEST(NumberFormat, GroupingFollowsTheLocaleGroupSize) {
    LocaleConventions plain = kEnglish;
    plain.groupSize = 0;
    EXPECT_EQ(formatNumber(amount("1234567"), "#,##0.", plain), "1234567.");
    EXPECT_EQ(formatCurrency(amount("1234567"), 0, plain), "$1234567");
    LocaleConventions wide = kEnglish;
    wide.groupSeparator = "\u00a0"; // a multi-byte separator
    EXPECT_EQ(formatNumber(amount("1234567"), "#,##0.", wide), "1\u00a0234\u00a0567.");
    EXPECT_EQ(readNumber("1\u00a0234\u00a0567.", wide)->units(), 12345670000);
}

TEST(NumberFormat, RowTotalAddsTheAmountsAsWritten) {
    // DecNumber 0: a phone cost of 2.5 and an ISP cost of 1.5 show 3. and 2.; the row total is
    // the sum of the shown amounts, while the period total rounds the exact sums halves to even.
    const std::string format = Settings::formatNumberFor(0);
    for (const LocaleConventions& locale : {kEnglish, kIndonesian}) {
        const Money phone = amount("2.5"), isp = amount("1.5");
        const std::string phoneCell = formatNumber(phone, format, locale);
        const std::string ispCell = formatNumber(isp, format, locale);
        const Money shown =
            readNumber(phoneCell, locale)->roundHalfEven(0) + readNumber(ispCell, locale)->roundHalfEven(0);
        const std::string sep = locale.decimalSeparator;
        EXPECT_EQ(phoneCell, "3" + sep);
        EXPECT_EQ(ispCell, "2" + sep);
        EXPECT_EQ(formatNumber(shown, format, locale), "5" + sep);
        EXPECT_EQ(NumberFormat(format, locale).rounded(phone) + NumberFormat(format, locale).rounded(isp),
                  shown);
        EXPECT_EQ(formatCurrency(phone.roundHalfEven(0) + isp.roundHalfEven(0), 0, locale),
                  locale.currencySymbol + "4");
    }
}

TEST(NumberFormat, WritesCurrency) {
    struct Case {
        const char* value;
        int decimals;
        int position;
        const char* english;
        const char* indonesian;
    };
    const Case cases[] = {
        {"1234.5", 2, 0, "$1,234.50", "Rp1.234,50"},
        {"-1234.5", 2, 0, "($1,234.50)", "(Rp1.234,50)"},
        {"0", 2, 0, "$0.00", "Rp0,00"},
        {"0", 0, 0, "$0", "Rp0"},
        {"2.5", 0, 0, "$3", "Rp3"},
        {"-0.004", 2, 0, "$0.00", "Rp0,00"},
        {"1234567.1234", 4, 0, "$1,234,567.1234", "Rp1.234.567,1234"},
        {"123456.78", 2, 0, "$123,456.78", "Rp123.456,78"},
        {"0.05", 1, 0, "$0.1", "Rp0,1"},
        {"12", 2, 1, "12.00$", "12,00Rp"},
        {"12", 2, 2, "$ 12.00", "Rp 12,00"},
        {"-12", 2, 3, "(12.00 $)", "(12,00 Rp)"},
    };
    for (const auto& c : cases) {
        LocaleConventions english = kEnglish, indonesian = kIndonesian;
        english.currencyPosition = indonesian.currencyPosition = c.position;
        EXPECT_EQ(formatCurrency(amount(c.value), c.decimals, english), c.english) << c.value;
        EXPECT_EQ(formatCurrency(amount(c.value), c.decimals, indonesian), c.indonesian) << c.value;
        std::string after = "Call ";
        appendCurrency(after, amount(c.value), c.decimals, english);
        EXPECT_EQ(after, std::string("Call ") + c.english);
        // every written amount reads back as its rounded value
        EXPECT_EQ(readNumber(c.english, english), amount(c.value).roundHalfAway(c.decimals)) << c.english;
        EXPECT_EQ(readNumber(c.indonesian, indonesian), amount(c.value).roundHalfAway(c.decimals))
            << c.indonesian;
    }
    LocaleConventions noLeadingZero = kEnglish;
    noLeadingZero.leadingZero = false;
    EXPECT_EQ(formatCurrency(amount("0.5"), 2, noLeadingZero), "$.50");
    EXPECT_EQ(formatCurrency(amount("0.5"), 0, noLeadingZero), "$1");
}

TEST(NumberFormat, ReadsLabelTextsBack) {
    struct Case {
        const char* text;
        std::optional<const char*> english, indonesian;
    };
    const Case cases[] = {
        {"12,000.", "12000", std::nullopt}, // no grouping after the decimal separator
        {"12.000,", std::nullopt, "12000"},
        {" 1,234.5 ", "1234.5", std::nullopt}, // two decimal separators for "." grouping
        {"0.13", "0.13", "13"},
        {"-1,234.5", "-1234.5", std::nullopt},
        {"1234.5-", "-1234.5", "-12345"},
        {"-$5", "-5", std::nullopt},
        {"$-5", "-5", std::nullopt},
        {"(5)", "-5", "-5"},
        {"(-5)", std::nullopt, std::nullopt},
        {"Rp 1.234,5", std::nullopt, "1234.5"},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"$", std::nullopt, std::nullopt},
        {",5", std::nullopt, "0.5"},
        {"1.23456", "1.2346", "123456"},
    };
    for (const auto& c : cases) {
        auto expect = [](std::optional<const char*> value) {
            return value ? Money::parse(*value) : std::nullopt;
        };
        EXPECT_EQ(readNumber(c.text, kEnglish), expect(c.english)) << '"' << c.text << '"';
        EXPECT_EQ(readNumber(c.text, kIndonesian), expect(c.indonesian)) << '"' << c.text << '"';
    }
}

TEST(DateText, WritesTheShortDateForm) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    const auto date = logformat::makeDate(2000, 9, 5);
    for (auto c : {Case{"M/d/yyyy", "9/5/2000"}, Case{"dd/MM/yyyy", "05/09/2000"}, Case{"d.M.yy", "5.9.00"},
                   Case{"yyyy-MM-dd", "2000-09-05"}, Case{"dd 'de' MM", "05 de 09"}}) {
        LocaleConventions locale = kEnglish;
        locale.shortDateFormat = c.pattern;
        EXPECT_EQ(formatShortDate(date, locale), c.text) << c.pattern;
    }
    EXPECT_EQ(formatShortDate(logformat::makeDate(2001, 12, 25), kIndonesian), "25/12/2001");
}

TEST(NumberFormat, FeeBoxesReadAmountsWithTheLocalesSeparators) {
    struct Case {
        bool whole; // the account dialogs' whole-amount rule, else the price per dial's
        const LocaleConventions& locale;
        const char* typed;
        const char* shown; // after "3" was accepted
        bool refused;
        const char* kept;
    };
    const Case cases[] = {
        {false, kEnglish, "1,234.5", "1,234.5", false, "1,234.5"},
        {false, kIndonesian, "1.234,5", "1.234,5", false, "1.234,5"},
        {false, kIndonesian, "1,234.5", "3", true, "3"},
        {false, kEnglish, "12a", "3", true, "3"},
        {false, kEnglish, "", "", false, "3"},
        {true, kEnglish, "7.5", "7.5", false, "8"},
        {true, kEnglish, "6.5", "6.5", false, "6"},
        {true, kEnglish, "99999999999", "3", true, "3"}, // a whole amount beyond 32 bits is not kept
        {true, kEnglish, "x", "3", true, "3"},
        {true, kEnglish, "", "", false, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NumberBox box(c.whole ? wholeFeeRule(c.locale) : dialFeeRule(c.locale));
        ASSERT_FALSE(box.change("3").refused);
        const BoxChange change = box.change(c.typed);
        EXPECT_EQ(change.text, c.shown);
        EXPECT_EQ(change.refused, c.refused);
        EXPECT_EQ(c.whole ? std::to_string(box.lastWhole()) : box.lastText(), c.kept);
    }
}
