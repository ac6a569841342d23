#include "support/UiFixture.h"

#include "ui/ModemLogChooserDialog.h"
#include "ui/QtLocale.h"
#include "ui/Startup.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>

#include <fstream>
#include <sstream>

namespace uitest {
namespace {

class StartupTest : public UiFixture {
protected:
    std::unique_ptr<ui::Startup> makeStartup() {
        ui::StartupOptions options{dir.path().toStdString(), dir.filePath(QStringLiteral("help")),
                                   engine::LocaleConventions::english(), 0};
        return std::make_unique<ui::Startup>(options, desktop, dialogs, clock, errors);
    }
    void waitForWindow(ui::Startup& startup) {
        testsupport::waitUntil(
            [&startup] {
                return startup.window() != nullptr && !startup.window()->searching() &&
                       startup.window()->isVisible();
            },
            "the main window's first search");
    }
    std::ostringstream errors;
};

TEST_F(StartupTest, DllVersionMissingOrNotANumberEndsWithOneLineSayingWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"[General]\nOldUser=1\n", "is missing"},
        {"[General]\nOldUser=1\nDllVersion=five\n", "is not a number (\"five\")"},
    };
    for (const auto& [settingsFile, why] : cases) {
        writeSettings(settingsFile);
        errors.str({});
        auto startup = makeStartup();
        EXPECT_EQ(startup->begin(), ui::Startup::Outcome::NoDllVersion);
        EXPECT_EQ(startup->window(), nullptr);
        EXPECT_TRUE(dialogs.shown.empty());
        std::string line = errors.str();
        EXPECT_NE(line.find(std::string("[General] DllVersion ") + why), std::string::npos) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    }
}

TEST_F(StartupTest, SecondCopyShowsNothing) {
    writeSettings("[General]\nOldUser=1\nDllVersion=5\nLogFile=/x/modem.log\n");
    auto first = makeStartup();
    EXPECT_EQ(first->begin(), ui::Startup::Outcome::Started);
    std::vector<std::string> shownByFirst = dialogs.shown;
    auto second = makeStartup();
    EXPECT_EQ(second->begin(), ui::Startup::Outcome::AlreadyRunning);
    EXPECT_EQ(second->window(), nullptr);
    EXPECT_EQ(dialogs.shown, shownByFirst);
    waitForWindow(*first);
}

TEST_F(StartupTest, FirstRunShowsOnlyTheAboutBoxUntilItsOk) {
    writeSettings("[General]\nDllVersion=5\n");
    auto startup = makeStartup();
    EXPECT_EQ(startup->begin(), ui::Startup::Outcome::FirstRun);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"first-run about"}));
    EXPECT_EQ(startup->window(), nullptr);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Modem.dat"))));
    EXPECT_EQ(stored("General", "OldUser"), "");
    dialogs.completeStartup();
    waitForWindow(*startup);
    EXPECT_EQ(stored("General", "OldUser"), "1");
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"first-run about", "splash",
                                                       "notice Searching done...", "close splash"}));
    EXPECT_TRUE(desktop.chooserPrompts.empty());
}

TEST_F(StartupTest, EmptyLogFileAsksTheChooserAndTheStartupPeriodIsSearched) {
    writeSettings("[General]\nOldUser=1\nDllVersion=4\nStartUp=ThisWeek\n");
    desktop.chooserAnswer = "/var/log/ppp.log";
    auto startup = makeStartup();
    EXPECT_EQ(startup->begin(), ui::Startup::Outcome::Started);
    EXPECT_EQ(desktop.chooserPrompts, (std::vector<std::string>{"Select modem:"}));
    EXPECT_EQ(stored("General", "LogFile"), "/var/log/ppp.log");
    waitForWindow(*startup);
    startup->window()->buildPages();
    EXPECT_EQ(startup->window()->findChild<QLineEdit*>(QStringLiteral("txtModemlogDir"))->text(),
              QStringLiteral("/var/log/ppp.log"));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"splash", "notice Wait while searching...",
                                                       "notice Searching done...", "close splash"}));
    // Wednesday 13 September 2000, weeks from Sunday.
    auto* from = startup->window()->findChild<QDateEdit*>(QStringLiteral("DTFrom"));
    auto* to = startup->window()->findChild<QDateEdit*>(QStringLiteral("DTTo"));
    EXPECT_EQ(from->date(), QDate(2000, 9, 10));
    EXPECT_EQ(to->date(), QDate(2000, 9, 16));
}

TEST(ModemLogChooserTest, ListsOnlyExistingFilesOnceInTheirOrder) {
    QTemporaryDir dir;
    std::filesystem::path a = dir.filePath(QStringLiteral("a.log")).toStdString();
    std::filesystem::path b = dir.filePath(QStringLiteral("b.log")).toStdString();
    std::ofstream{a};
    std::ofstream{b};
    EXPECT_EQ(ui::likelyModemLogs({b, dir.filePath(QStringLiteral("none.log")).toStdString(), a, b}),
              (std::vector<std::filesystem::path>{b, a}));
    ui::ModemLogChooserDialog dialog(QStringLiteral("Select modem:"), {b, a});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select modem:"));
    EXPECT_EQ(dialog.chosenPath(), QString::fromStdString(b.string()));
}

TEST(LocaleTest, ConventionsFollowTheQtLocale) {
    engine::LocaleConventions german = ui::localeConventions(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.decimalSeparator, ",");
    EXPECT_EQ(german.groupSeparator, ".");
    EXPECT_EQ(german.firstDayOfWeek, std::chrono::Monday);
    EXPECT_EQ(german.dateSeparator, ".");
    EXPECT_EQ(german.currencyPosition, 3);
    engine::LocaleConventions us = ui::localeConventions(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.currencySymbol, "$");
    EXPECT_EQ(us.currencyPosition, 0);
    EXPECT_EQ(us.firstDayOfWeek, std::chrono::Sunday);
    EXPECT_EQ(ui::localeConventions(QLocale(QLocale::Indonesian, QLocale::Indonesia)).language,
              engine::UiLanguage::Indonesian);
}

} // namespace
} // namespace uitest
