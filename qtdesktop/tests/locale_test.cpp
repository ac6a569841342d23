/*
 * Compares the conversion with known conventions of three locales, so the expected values rest on
 * the locale data that Qt carries.
 */
#include "qtdesktop/QtLocale.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleTest, ConventionsFollowTheQtLocale) {
    engine::LocaleConventions german =
        qtdesktop::localeConventions(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.decimalSeparator, ",");
    EXPECT_EQ(german.groupSeparator, ".");
    EXPECT_EQ(german.firstDayOfWeek, std::chrono::Monday);
    EXPECT_EQ(german.dateSeparator, ".");
    // The euro sign follows the amount after a space, as in "1,00 €"; the dollar sign below stands
    // directly before it, hence 0.
    EXPECT_EQ(german.currencyPosition, 3);
    engine::LocaleConventions us =
        qtdesktop::localeConventions(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.currencySymbol, "$");
    EXPECT_EQ(us.currencyPosition, 0);
    EXPECT_EQ(us.firstDayOfWeek, std::chrono::Sunday);
    EXPECT_EQ(qtdesktop::localeConventions(QLocale(QLocale::Indonesian, QLocale::Indonesia)).language,
              engine::UiLanguage::Indonesian);
}

} // namespace
