/*
 * Runs the program's start against scripted desktop answers and recorded dialogs, and checks what
 * comes out of it. A test writes the settings file, builds a ui::Startup over the fixture's
 * objects and compares the outcome of begin() with the message boxes, dialogs and stored keys. The
 * DllVersion key decides whether the start goes on, offers the tray monitor or ends, while OldUser
 * and LogFile decide what is shown after that. Work that begin() leaves to the event loop is
 * awaited before the window is examined.
 */
#include "support/UiFixture.h"

#include "ui/Startup.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace uitest {
namespace {

// The start writes into errors, the desktop and the dialogs. These are fixture members, so they
// outlive the Startup objects that the tests keep as locals.
class StartupTest : public UiFixture {
protected:
    // Unrolling and polling take no time here, so the tests don't sit through delays. Only the
    // limit on the wait for the tray monitor varies: 0 makes it run out at once.
    std::unique_ptr<ui::Startup> makeStartup(int trayWaitMilliseconds = 15000) {
        ui::StartupOptions options;
        options.programDirectory = dir.path().toStdString();
        options.helpDirectory = dir.filePath(QStringLiteral("help"));
        options.locale = engine::LocaleConventions::english();
        options.unrollMilliseconds = 0;
        options.trayProgram = trayProgram;
        options.trayArguments = {"--dir", dir.path().toStdString()};
        options.trayWaitMilliseconds = trayWaitMilliseconds;
        options.trayPollMilliseconds = 0;
        return std::make_unique<ui::Startup>(options, desktop, dialogs, clock, errors);
    }
    // The window may not exist yet when begin() returns, for example while the tray monitor or the
    // first-run box is awaited.
    void waitForWindow(ui::Startup& startup) {
        testsupport::waitUntil(
            [&startup] {
                // The null check has to come first, since the other two conditions go through the
                // window.
                return startup.window() != nullptr && !startup.window()->searching() &&
                       startup.window()->isVisible();
            },
            "the main window's first search");
    }
    // An empty file is enough, because the recording desktop only notes the launch. The braces
    // matter: with parentheses the statement would declare a variable named trayProgram instead of
    // creating the file.
    void installTrayProgram() { std::ofstream{trayProgram}; }
    std::ostringstream errors;
    // Built from dir, which is ready by then because base class members are constructed first.
    std::string trayProgram = dir.filePath(QStringLiteral("dialwatch")).toStdString();
};

// Stops at an opening quote; the test appends the path of the settings file and the rest of the
// sentence.
const std::string kWhy = "The tray monitor, dialwatch, has not run yet for the settings in \"";

// Three ways to end without a version: the offer is declined, the tray program is absent so there
// is nothing to offer, or the offer is accepted and the launch fails. In each one no window and no
// splash may appear.
TEST_F(StartupTest, WithoutDllVersionABoxSaysWhyAndOffersTheTrayMonitor) {
    using winglue::MsgIcon, winglue::MsgButtons, winglue::MsgResult;
    struct Case {
        const char* settingsFile;
        const char* errorLine; // what standard error says as well
        bool trayInstalled;
        bool trayStarts;
        MsgResult answer;
        std::vector<std::pair<MsgIcon, std::string>> boxes; // icon and the text after the reason
    };
    // In the second case the scripted Yes goes unused: with no program to start, the only box is
    // an error with an OK button. The empty text in the third case is a filler, as that box is
    // compared separately below.
    const Case cases[] = {
        {"[General]\nOldUser=1\n",
         "is missing",
         true,
         true,
         MsgResult::No,
         {{MsgIcon::Question,
           "Start the tray monitor now? Its icon shows in the tray, and Dialmeter starts as soon as it "
           "is running."}}},
        {"[General]\nOldUser=1\nDllVersion=five\n",
         "is not a number (\"five\")",
         false,
         true,
         MsgResult::Yes,
         {{MsgIcon::Critical, "The tray monitor was not found at \"" + trayProgram +
                                  "\". Start dialwatch once, then start Dialmeter again."}}},
        {"[General]\nOldUser=1\n",
         "is missing",
         true,
         false,
         MsgResult::Yes,
         {{MsgIcon::Question,
           "Start the tray monitor now? Its icon shows in the tray, and Dialmeter starts as soon as it "
           "is running."},
          {MsgIcon::Critical, ""}}},
    };
    const std::string iniName = dir.filePath(QStringLiteral("Dialmeter.ini")).toStdString();
    for (const Case& c : cases) {
        writeSettings(c.settingsFile);
        // The file from the case before would otherwise still count as installed in the second
        // case. Removing a file that isn't there is no error.
        std::filesystem::remove(trayProgram);
        if (c.trayInstalled)
            installTrayProgram();
        // The recorder and the error stream live as long as the test, so without these resets the
        // counts below would include earlier cases.
        desktop.recorder.messages.clear();
        desktop.recorder.started.clear();
        desktop.recorder.answers = {c.answer};
        desktop.recorder.startSucceeds = c.trayStarts;
        errors.str({});
        auto startup = makeStartup();
        EXPECT_EQ(startup->begin(), ui::Startup::Outcome::NoDllVersion) << c.settingsFile;
        EXPECT_EQ(startup->window(), nullptr);
        EXPECT_TRUE(dialogs.shown.empty());
        std::string line = errors.str();
        EXPECT_NE(line.find(std::string("[General] DllVersion ") + c.errorLine), std::string::npos) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);

        // Must stop the test on a mismatch, as the lines below index both lists.
        ASSERT_EQ(desktop.messages().size(), c.boxes.size()) << c.settingsFile;
        const winglue::Message& first = desktop.messages()[0];
        EXPECT_EQ(first.title, "Dialmeter");
        EXPECT_EQ(first.icon, c.boxes[0].first);
        EXPECT_EQ(first.buttons, c.boxes[0].first == MsgIcon::Question ? MsgButtons::YesNo : MsgButtons::Ok);
        EXPECT_EQ(first.text, kWhy + iniName +
                                  "\". Dialmeter starts once it has: the tray monitor copies the calls from "
                                  "the modem log and keeps their costs up to date.\r\n\r\n" +
                                  c.boxes[0].second);
        if (c.boxes.size() == 2) {
            EXPECT_EQ(desktop.messages()[1].icon, MsgIcon::Critical);
            EXPECT_EQ(desktop.messages()[1].text,
                      "The tray monitor could not be started: \"" + trayProgram + "\".");
        }
        // A failed launch is recorded too. The third case expects one entry although startSucceeds
        // is false; the first (declined) and second (not installed) expect none.
        bool asked = c.trayInstalled && c.answer == MsgResult::Yes;
        ASSERT_EQ(desktop.recorder.started.size(), asked ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(desktop.recorder.started[0].program, trayProgram);
            EXPECT_EQ(desktop.recorder.started[0].arguments,
                      (std::vector<std::string>{"--dir", dir.path().toStdString()}));
        }
    }
}

TEST_F(StartupTest, StartedTrayMonitorLetsTheStartGoOnOnceItRecordsTheVersion) {
    writeSettings("[General]\nOldUser=1\nLogFile=/x/modem.log\n");
    installTrayProgram();
    auto startup = makeStartup();
    bool gaveUp = false;
    startup->setGiveUpHandler([&gaveUp] { gaveUp = true; });
    EXPECT_EQ(startup->begin(), ui::Startup::Outcome::WaitingForTray);
    EXPECT_EQ(desktop.recorder.started.size(), 1u);
    EXPECT_TRUE(dialogs.shown.empty());
    // The tray monitor writes the key a moment later, as it does at its start.
    QTimer::singleShot(
        0, [this] { writeSettings("[General]\nOldUser=1\nLogFile=/x/modem.log\nDllVersion=5\n"); });
    // The timer above fires only once this wait turns the event loop, so the key is certain to be
    // missing when begin() looks for it. The rewrite repeats the other keys because writeSettings
    // replaces the whole file.
    waitForWindow(*startup);
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(desktop.messages().size(), 1u); // the offer only
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"splash", "notice Wait while searching...",
                                                       "notice Searching done...", "close splash"}));
}

// With a wait of 0 and no one writing DllVersion, the start gives up through its handler instead
// of hanging.
TEST_F(StartupTest, TrayMonitorThatNeverRecordsTheVersionEndsTheStartWithABox) {
    writeSettings("[General]\nOldUser=1\n");
    installTrayProgram();
    auto startup = makeStartup(0);
    bool gaveUp = false;
    startup->setGiveUpHandler([&gaveUp] { gaveUp = true; });
    EXPECT_EQ(startup->begin(), ui::Startup::Outcome::WaitingForTray);
    testsupport::waitUntil([&gaveUp] { return gaveUp; }, "the start to give up");
    ASSERT_EQ(desktop.messages().size(), 2u);
    // Box 0 is the offer to start the tray monitor; box 1 reports that it never came up.
    const winglue::Message& box = desktop.messages()[1];
    EXPECT_EQ(box.title, "Dialmeter");
    EXPECT_EQ(box.icon, winglue::MsgIcon::Critical);
    EXPECT_EQ(box.text, "The tray monitor was started, but it was not running within 0 seconds. Dialmeter "
                        "ends now; start it again once the tray monitor's icon shows.");
    EXPECT_EQ(startup->window(), nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Both copies work on the same program directory, and the first stays alive while the second
// begins.
TEST_F(StartupTest, SecondCopyShowsNothing) {
    writeSettings("[General]\nOldUser=1\nDllVersion=5\nLogFile=/x/modem.log\n");
    auto first = makeStartup();
    EXPECT_EQ(first->begin(), ui::Startup::Outcome::Started);
    // Copied because both starts record into the same list. The comparison comes before the wait,
    // during which the first copy may add notices of its own.
    std::vector<std::string> shownByFirst = dialogs.shown;
    auto second = makeStartup();
    EXPECT_EQ(second->begin(), ui::Startup::Outcome::AlreadyRunning);
    EXPECT_EQ(second->window(), nullptr);
    EXPECT_EQ(dialogs.shown, shownByFirst);
    waitForWindow(*first);
}

// A missing OldUser marks a first run. The store is made before the box is answered, but OldUser
// is written only after it.
TEST_F(StartupTest, FirstRunShowsOnlyTheAboutBoxUntilItsOk) {
    writeSettings("[General]\nDllVersion=5\n");
    auto startup = makeStartup();
    EXPECT_EQ(startup->begin(), ui::Startup::Outcome::FirstRun);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"first-run about"}));
    EXPECT_EQ(startup->window(), nullptr);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Modem.dat"))));
    EXPECT_EQ(stored("General", "OldUser"), "");
    // Calls the callback that RecordingDialogs kept, which plays the user's OK.
    dialogs.completeStartup();
    waitForWindow(*startup);
    EXPECT_EQ(stored("General", "OldUser"), "1");
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"first-run about", "splash",
                                                       "notice Searching done...", "close splash"}));
    // LogFile is empty here as well, yet a first run doesn't ask for the modem log.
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
    // The options pages are built on demand, so the edit could not be found before this. The
    // fixture's find() is no help, as it searches the fixture's own window and not the one Startup
    // owns.
    startup->window()->buildPages();
    EXPECT_EQ(startup->window()->findChild<QLineEdit*>(QStringLiteral("txtModemlogDir"))->text(),
              QStringLiteral("/var/log/ppp.log"));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"splash", "notice Wait while searching...",
                                                       "notice Searching done...", "close splash"}));
    // Wednesday 13 September 2000, weeks from Sunday.
    auto* from = startup->window()->findChild<QDateEdit*>(QStringLiteral("DTFrom"));
    auto* to = startup->window()->findChild<QDateEdit*>(QStringLiteral("DTTo"));
    // The fake clock's 13 September lies three days after Sunday the 10th, and the week runs to
    // Saturday the 16th, past the current day.
    EXPECT_EQ(from->date(), QDate(2000, 9, 10));
    EXPECT_EQ(to->date(), QDate(2000, 9, 16));
}

} // namespace
} // namespace uitest
