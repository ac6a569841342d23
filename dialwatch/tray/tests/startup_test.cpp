/*
 * Checks the tray from start-up to exit: what Form_Load asks, writes and reports for different
 * settings and files, then the single-instance lock, the clicks on the icon and its menu. The
 * start-up cases lay out the ini file, the log or the last-seen file before Form_Load, since it
 * works from what it finds there, and afterwards look at the recorded prompts and boxes and at the
 * files. The menu cases begin with a tray already started.
 */
#include "support/TrayFixture.h"
#include "tray/TrayIcons.h"

using namespace traytest;
using winglue::Message;
using winglue::MsgButtons;
using winglue::MsgIcon;

namespace {

class StartUp : public TrayFixture {};

const Message PreferencesBox{"Dialmeter",
                             "Please complete your preference in the Dialmeter main program.\r\n"
                             "Then restart this program.",
                             MsgIcon::Information, MsgButtons::OkCancel};
const Message MissingLogBox{"Dialmeter", "Modem log file could not be found! Please recheck the file...",
                            MsgIcon::Critical, MsgButtons::Ok};

TEST_F(StartUp, FirstRunWithoutSettings) {
    // The blanks around the answer are there to be trimmed: LogFile is stored without them below.
    // No log exists at that path yet, which brings the second box.
    windows.chooserAnswer = "  " + logPath.string() + " ";
    monitor.Form_Load();
    EXPECT_EQ(windows.prompts, std::vector<std::string>{"Select modem name:"});
    EXPECT_EQ(setting("General", "LogFile"), logPath.string());
    EXPECT_EQ(setting("General", "DllVersion"), "5");
    EXPECT_EQ(askedVersions, std::vector<std::string>{"/usr/lib/Wininet.dll"});
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(tip(), "Dialmeter");
    EXPECT_EQ(windows.optionsShown, 1);
    EXPECT_FALSE(monitor.shared().OptionsOpen); // opened by start-up, the tick goes on
    EXPECT_EQ(desktop.messages, (std::vector<Message>{PreferencesBox, MissingLogBox}));
    EXPECT_TRUE(std::filesystem::exists(monitor.storePath()));
    EXPECT_EQ(readFile(monitor.storePath()), "");

    // The log exists now, yet with no Timer in the settings the ticks are not even counted, so no
    // check falls due and no box is added.
    writeFile(logPath, "12-17-2026 09:00:00.12 - Dialing.\r\n");
    tick(20); // Timer is 0
    EXPECT_EQ(monitor.scheduler().TickCount(), 0);
    EXPECT_EQ(desktop.messages.size(), 2u);
}

// A step of the start-up that fails shows its box and the start-up goes on: the icon is shown,
// the store made, and the tick meters once the log is set.
TEST_F(StartUp, AFailingStepIsShownAndTheOthersRun) {
    writeCompleteSettings();
    remove("General", "LogFile");
    windows.chooserFails = true;
    monitor.Form_Load();
    ASSERT_FALSE(desktop.messages.empty());
    EXPECT_EQ(desktop.messages[0],
              (Message{"Dialmeter - Form_Load", "Error '75', \r\nPath/File access error: the chooser",
                       MsgIcon::Critical, MsgButtons::Ok}));
    EXPECT_EQ(setting("General", "DllVersion"), "5");
    EXPECT_TRUE(host.shown);
    EXPECT_TRUE(std::filesystem::exists(monitor.storePath()));
}

TEST_F(StartUp, CompleteSettingsShowNothing) {
    startTray();
    EXPECT_TRUE(windows.prompts.empty());
    EXPECT_EQ(windows.optionsShown, 0);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(monitor.snapshot().timer, 10);
    EXPECT_EQ(monitor.snapshot().checkConnection, 3);
    EXPECT_EQ(monitor.snapshot().internetMajorVersion, 5);
}

TEST_F(StartUp, MissingModemLogIsReportedOnceAndTheTrayRuns) {
    // Not startTray(), which would create the log.
    writeCompleteSettings();
    monitor.Form_Load();
    EXPECT_EQ(desktop.messages, std::vector<Message>{MissingLogBox});
    // Timer is 10, so a check could fall due three times here; the missing log is still told only
    // once.
    tick(30);
    EXPECT_EQ(desktop.messages.size(), 1u);
    writeFile(logPath, "12-17-2026 09:00:00.12 - Dialing.\r\n");
    tick(10);
    EXPECT_EQ(logCheck.waiting, "capture");
}

TEST_F(StartUp, DllVersionIsWrittenAtEveryStart) {
    writeCompleteSettings();
    set("General", "DllVersion", "9");
    // Form_Load asks for the version through the fixture's callback, so 4 replaces the 9 found in
    // the settings.
    version = 4;
    monitor.Form_Load();
    EXPECT_EQ(setting("General", "DllVersion"), "4");
}

TEST_F(StartUp, TimerIsTheLeadingNumberRoundedHalvesToEven) {
    writeCompleteSettings();
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Blanks before the number and text
    // after it are ignored, text without a leading number gives 0, and a minus sign is kept.
    for (auto [text, expected] : std::vector<std::pair<std::string, int>>{
             {"10", 10}, {"2.5", 2}, {"3.5 s", 4}, {" 7x", 7}, {"x7", 0}, {"", 0}, {"-3", -3}}) {
        set("General", "Timer", text);
        monitor.LoadSettings();
        EXPECT_EQ(monitor.snapshot().timer, expected) << text;
    }
}

struct RecoveryCase {
    const char* name;
    int version;
    std::string log;
    std::string expectedLog;
    // Whether the last-seen file is still there after start-up; it stays when its line was not
    // moved into the log.
    bool lastSeenStays;
};
// Short names in the test listing instead of a dump of the bytes.
void PrintTo(const RecoveryCase& c, std::ostream* os) {
    *os << c.name;
}

class Recovery : public TrayFixture, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(Recovery, LastSeenLineEndsTheConnectionInTheLog) {
    const RecoveryCase& c = GetParam();
    writeCompleteSettings();
    writeFile(logPath, c.log);
    writeFile(monitor.lastSeenPath(), "12-16-2026 23:58:00.00 - Hanging up\r\n");
    version = c.version;
    monitor.Form_Load();
    EXPECT_EQ(readFile(logPath), c.expectedLog);
    EXPECT_EQ(std::filesystem::exists(monitor.lastSeenPath()), c.lastSeenStays);
}

const std::string Log =
    "12-16-2026 23:10:00.12 - Dialing.\r\n12-16-2026 23:10:30.57 - Connection established.\r\n";
// With version 5 the last-seen line is appended and its file removed; with version 4 neither file
// is touched. A log that stops in mid-line first gets the missing line end, or the two entries
// would run together.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recovery,
    ::testing::Values(
        RecoveryCase{"Version5Appends", 5, Log, Log + "12-16-2026 23:58:00.00 - Hanging up\r\n", false},
        RecoveryCase{"Version4LeavesBoth", 4, Log, Log, true},
        RecoveryCase{"LastLineWithoutLineEnd", 5, "12-16-2026 23:10:00.12 - Dialing.",
                     "12-16-2026 23:10:00.12 - Dialing.\r\n12-16-2026 23:58:00.00 - Hanging up\r\n", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(StartUp, ExitWhileConnectedLeavesTheLastSeenFileForTheNextStart) {
    startTray();
    dialup.connected = true;
    // A tick sees the connection before the exit, and the file has to outlast the exit because the
    // next start takes the end of the connection from it, as in the Recovery cases.
    tick();
    desktop.answers = {winglue::MsgResult::Yes};
    monitor.mnuExit_Click();
    EXPECT_TRUE(windows.closed);
    EXPECT_TRUE(std::filesystem::exists(monitor.lastSeenPath()));
}

TEST(SingleInstance, ASecondCopySaysInABoxThatTheTrayMonitorRuns) {
    testsupport::TempDir dir;
    testsupport::RecordingDesktop desktop;
    // Kept in a variable so that the lock is still held at the second call; a null result means
    // that another copy runs.
    std::unique_ptr<winglue::InstanceLock> first = tray::startsAlone(dir.dir(), desktop);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(tray::startsAlone(dir.dir(), desktop), nullptr);
    EXPECT_EQ(desktop.messages,
              (std::vector<Message>{{"Dialmeter",
                                     "Dialmeter's tray monitor is already running for \"" +
                                         dir.dir().string() + "\"; its icon is in the system tray.",
                                     MsgIcon::Information, MsgButtons::Ok}}));
    // Without a place for the lock the tray runs, saying nothing.
    desktop.messages.clear();
    EXPECT_NE(tray::startsAlone(dir.dir() / "missing", desktop), nullptr);
    EXPECT_TRUE(desktop.messages.empty());
}

class Menu : public TrayFixture {
protected:
    void SetUp() override { startTray(); }
    // The fixture only names the path, so without this call there is no main program. An empty
    // file is enough, as the desktop records what is started and does not run it.
    void installMainProgram() {
        std::filesystem::create_directories(mainProgram.parent_path());
        writeFile(mainProgram, "");
    }
};

TEST_F(Menu, RightClickWithoutTheMainProgram) {
    monitor.Tray_Click(2);
    EXPECT_EQ(windows.popups, 1);
    EXPECT_FALSE(windows.runEnabled);
    monitor.Tray_DblClick(1);
    EXPECT_TRUE(desktop.started.empty());
}

TEST_F(Menu, ClicksAndDoubleClicks) {
    installMainProgram();
    monitor.Tray_Click(1);
    EXPECT_EQ(windows.popups, 0);
    EXPECT_TRUE(windows.runEnabled);
    monitor.Tray_DblClick(2);
    EXPECT_TRUE(desktop.started.empty());
    monitor.Tray_DblClick(1);
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0].program, mainProgram.string());
    // The program is pointed at the tray's own directory, so both work on the same files.
    EXPECT_EQ(desktop.started[0].arguments, (std::vector<std::string>{"--dir", dir.dir().string()}));
    monitor.mnuDialmeter_Click();
    EXPECT_EQ(desktop.started.size(), 2u);
}

TEST_F(Menu, MainProgramThatWillNotStartIsReported) {
    installMainProgram();
    desktop.startSucceeds = false;
    monitor.Tray_DblClick(1);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Dialmeter");
}

TEST_F(Menu, ExitAsksFirst) {
    desktop.answers = {winglue::MsgResult::No};
    monitor.mnuExit_Click();
    EXPECT_EQ(desktop.messages.back(), (Message{"Dialmeter", "Do you really want to exit from this program?",
                                                MsgIcon::Question, MsgButtons::YesNo}));
    EXPECT_FALSE(windows.closed);
    EXPECT_TRUE(host.shown);
    desktop.answers = {winglue::MsgResult::Yes};
    monitor.mnuExit_Click();
    EXPECT_TRUE(windows.closed);
    EXPECT_FALSE(host.shown);
}

TEST_F(Menu, RefreshReloadsTheSnapshot) {
    set("General", "Timer", "4");
    set("General", "KeepLast", "6");
    // The file has changed but the tray works from its snapshot, so the old value holds until the
    // refresh.
    EXPECT_EQ(monitor.snapshot().timer, 10);
    monitor.mnuRefresh_Click();
    EXPECT_EQ(monitor.snapshot().timer, 4);
    EXPECT_EQ(monitor.snapshot().keepLast, "6");
}

} // namespace
