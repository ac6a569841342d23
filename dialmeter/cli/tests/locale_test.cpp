/*
 * Points LC_ALL at one locale after another, lets cli::localeFromEnvironment() read the
 * conventions, and compares them with a table of expected values. The environment and the C
 * library's locale belong to the whole process, so the test puts both back in order at its end, or
 * later tests would run under the last locale tried.
 */
#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// The conventions the program takes from the POSIX locale it runs in. A locale the machine does
// not have is passed over (scripts/bootstrap generates these).
TEST(PosixLocale, ConventionsFollowTheLocale) {
    using std::chrono::Monday;
    using std::chrono::Sunday;
    struct Case {
        const char* name;
        const char* decimal;
        const char* group;
        const char* currency;
        int currencyPosition;
        const char* shortDate;
        std::chrono::weekday firstDay;
        engine::UiLanguage language;
    };
    const Case cases[] = {
        {"C", ".", ",", "$", 0, "M/d/yyyy", Sunday, engine::UiLanguage::English},
        {"en_US.UTF-8", ".", ",", "$", 0, "MM/dd/yyyy", Sunday, engine::UiLanguage::English},
        {"de_DE.UTF-8", ",", ".", "\u20ac", 3, "dd.MM.yyyy", Monday, engine::UiLanguage::English},
        {"id_ID.UTF-8", ",", ".", "Rp", 0, "dd/MM/yy", Sunday, engine::UiLanguage::Indonesian},
        {"en_GB.UTF-8", ".", ",", "\u00a3", 0, "dd/MM/yy", Monday, engine::UiLanguage::English},
    };
    const char* old = std::getenv("LC_ALL");
    // Copied before the loop, since setenv may invalidate the text getenv returned. Afterwards
    // `old` serves only as a null check, which tells an unset variable from an empty one.
    std::string saved = old ? old : "";
    for (const Case& c : cases) {
        // newlocale answers null for a locale that is not installed and leaves the process's own
        // locale alone, so a skipped row changes nothing.
        if (locale_t probe = ::newlocale(LC_ALL_MASK, c.name, nullptr))
            ::freelocale(probe);
        else
            continue;
        ::setenv("LC_ALL", c.name, 1);
        engine::LocaleConventions locale = cli::localeFromEnvironment();
        EXPECT_EQ(locale.decimalSeparator, c.decimal) << c.name;
        EXPECT_EQ(locale.groupSeparator, c.group) << c.name;
        EXPECT_EQ(locale.currencySymbol, c.currency) << c.name;
        EXPECT_EQ(locale.currencyPosition, c.currencyPosition) << c.name;
        EXPECT_EQ(locale.shortDateFormat, c.shortDate) << c.name;
        EXPECT_EQ(locale.firstDayOfWeek, c.firstDay) << c.name;
        EXPECT_EQ(locale.language, c.language) << c.name;
    }
    if (old)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
}

} // namespace
