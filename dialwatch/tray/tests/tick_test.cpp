#include "support/TrayFixture.h"

using namespace traytest;

namespace {

class Tick : public TrayFixture {};

struct CountdownCase {
    const char* name;
    const char* disconnectAfter; // nullptr: the key is missing
    const char* timer;
    int laterSeconds; // a second tick this many seconds after the first; 0 for none
    const char* tooltip;
    int hangUps;
};
// Short names in the test listing instead of a dump of the bytes.
void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.name;
}

class Countdown : public TrayFixture, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, TooltipAndHangUp) {
    const CountdownCase& c = GetParam();
    startTray();
    if (c.disconnectAfter)
        set("General", "DisconnectAfter", c.disconnectAfter);
    else
        remove("General", "DisconnectAfter");
    set("General", "Timer", c.timer);
    monitor.LoadSettings();
    dialup.connected = true;
    tick();
    if (c.laterSeconds > 0) {
        advance(c.laterSeconds - 1);
        tick();
    }
    EXPECT_EQ(tip(), c.tooltip);
    EXPECT_EQ(Tray.ToolTipIcon1(), c.tooltip);
    EXPECT_EQ(dialup.hangUps, c.hangUps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Countdown,
    ::testing::Values(
        CountdownCase{"FirstTickCounts288Seconds", "5", "10", 0, "Dialmeter [Stop in 4 minutes]", 0},
        CountdownCase{"Below60ShowsSeconds", "5", "10", 229, "Dialmeter [Stop in 59 seconds]", 0},
        CountdownCase{"Exactly60ShowsOneMinute", "5", "10", 228, "Dialmeter [Stop in 1 minutes]", 0},
        CountdownCase{"ZeroHangsUpAtOnce", "0", "10", 0, "Dialmeter [Stop in -12 seconds]", 1},
        CountdownCase{"MissingHangsUpAtOnce", nullptr, "3", 0, "Dialmeter [Stop in -5 seconds]", 1},
        CountdownCase{"HangUpAtEveryTickUntilDown", "0", "10", 1, "Dialmeter [Stop in -12 seconds]", 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Tick, DialogOncePerConnectionBelow30Seconds) {
    startTray();
    set("General", "DisconnectAfter", "1"); // 60 s less the 12 s the countdown starts behind
    dialup.connected = true;
    tick(); // remaining 48
    EXPECT_EQ(windows.infosShown, 0);
    advance(18);
    tick(); // remaining 29
    EXPECT_EQ(windows.infosShown, 1);
    monitor.infosOk();
    tick(5);
    EXPECT_EQ(windows.infosShown, 1);
    EXPECT_EQ(dialup.hangUps, 0);
    advance(30);
    tick();
    EXPECT_EQ(dialup.hangUps, 1);

    dialup.connected = false;
    tick();
    dialup.connected = true;
    tick();
    advance(20);
    tick();
    EXPECT_EQ(windows.infosShown, 2);
}

TEST_F(Tick, CancelHoldsUntilTheConnectionDrops) {
    startTray();
    set("General", "DisconnectAfter", "1");
    dialup.connected = true;
    tick();
    advance(20);
    tick();
    ASSERT_EQ(windows.infosShown, 1);
    monitor.infosCancel();
    EXPECT_EQ(Tray.ToolTipIcon1(), "Dialmeter");
    EXPECT_EQ(Tray.ToolTipIcon2(), "Dialmeter");
    EXPECT_EQ(tip(), "Dialmeter");
    advance(600);
    tick(3);
    EXPECT_EQ(tip(), "Dialmeter");
    EXPECT_EQ(dialup.hangUps, 0);

    dialup.connected = false;
    tick();
    EXPECT_FALSE(monitor.countdown().CountdownCancelled());
    dialup.connected = true;
    tick();
    EXPECT_EQ(tip(), "Dialmeter [Stop in 48 seconds]");
}

TEST_F(Tick, DropDuringCountdownResetsIt) {
    startTray();
    dialup.connected = true;
    tick(3);
    ASSERT_EQ(monitor.countdown().DisconnectCountdown(), 300);
    dialup.connected = false;
    tick();
    EXPECT_EQ(tip(), "Dialmeter");
    EXPECT_EQ(monitor.countdown().DisconnectCountdown(), 0);
    EXPECT_EQ(monitor.countdown().CountdownStart().count(), 0);
    EXPECT_FALSE(windows.lastConnectTimer);
}

TEST_F(Tick, ConnectedWithoutAutomaticDisconnectionLeavesTheTooltip) {
    startTray();
    set("General", "LimitConnection", "0");
    dialup.connected = true;
    tick(3);
    EXPECT_EQ(tip(), "Dialmeter");
    EXPECT_EQ(monitor.countdown().DisconnectCountdown(), 0);
    EXPECT_TRUE(windows.lastConnectTimer);
}

TEST_F(Tick, ReloadShortensARunningCountdown) {
    startTray();
    dialup.connected = true;
    tick();
    set("General", "DisconnectAfter", "2");
    monitor.LoadSettings();
    EXPECT_EQ(monitor.countdown().DisconnectCountdown(), 100);
}

TEST_F(Tick, ConnectingWritesTheLastSeenLine) {
    startTray();
    dialup.connected = true;
    tick();
    EXPECT_EQ(readFile(monitor.lastSeenPath()), "12-17-2026 10:00:00.00 - Hanging up\r\n");
    EXPECT_TRUE(windows.lastConnectTimer);
}

TEST_F(Tick, TheMinuteTimerRefreshesTheLastSeenLineEveryCheckConnectionMinutes) {
    startTray();
    dialup.connected = true;
    tick();
    advance(120);
    monitor.tmrLastConnect_Timer();
    monitor.tmrLastConnect_Timer();
    EXPECT_EQ(readFile(monitor.lastSeenPath()), "12-17-2026 10:00:00.00 - Hanging up\r\n");
    monitor.tmrLastConnect_Timer(); // the third minute with CheckConnection 3
    EXPECT_EQ(readFile(monitor.lastSeenPath()), "12-17-2026 10:02:01.00 - Hanging up\r\n");

    // Lowered below the minutes counted: the next minute refreshes.
    monitor.tmrLastConnect_Timer();
    monitor.tmrLastConnect_Timer();
    monitor.snapshot().checkConnection = 1;
    advance(60);
    monitor.tmrLastConnect_Timer();
    EXPECT_EQ(readFile(monitor.lastSeenPath()), "12-17-2026 10:03:01.00 - Hanging up\r\n");
    EXPECT_EQ(monitor.lastSeen().HeartbeatTicks(), 0);
}

TEST_F(Tick, BelowVersion5OnlyTheLogCheckRuns) {
    version = 4;
    startTray();
    dialup.connected = true;
    tick(10);
    EXPECT_EQ(dialup.questions, 0);
    EXPECT_EQ(dialup.hangUps, 0);
    EXPECT_FALSE(std::filesystem::exists(monitor.lastSeenPath()));
    EXPECT_EQ(logCheck.started, std::vector<std::string>{"capture"});
    logCheck.finishBoth();
    EXPECT_EQ(tip(), "Dialmeter");
}

TEST_F(Tick, OptionsFromTheMenuPauseEverything) {
    startTray();
    dialup.connected = true;
    monitor.mnuOption_Click();
    EXPECT_EQ(windows.optionsShown, 1);
    tick(20);
    EXPECT_EQ(monitor.scheduler().TickCount(), 0);
    EXPECT_EQ(dialup.questions, 0);
    EXPECT_TRUE(logCheck.started.empty());
    monitor.optionsClosed();
    tick();
    EXPECT_EQ(monitor.scheduler().TickCount(), 1);
    EXPECT_EQ(dialup.questions, 1);
}

struct IdleCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};
// Short names in the test listing instead of a dump of the bytes.
void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << c.name;
}

class Idle : public TrayFixture, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(Idle, TickDoesNothing) {
    startTray();
    const IdleCase& c = GetParam();
    if (std::string(c.key) == "missing log")
        std::filesystem::remove(logPath);
    else
        set(c.section, c.key, c.value);
    monitor.LoadSettings();
    dialup.connected = true;
    tick(30);
    EXPECT_EQ(monitor.scheduler().TickCount(), 0);
    EXPECT_EQ(dialup.questions, 0);
    EXPECT_TRUE(logCheck.started.empty());
    EXPECT_TRUE(desktop.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Idle,
                         ::testing::Values(IdleCase{"EmptyDialString", "General", "PreConnect", ""},
                                           IdleCase{"EmptyConnectString", "ISP", "ConnectString", ""},
                                           IdleCase{"EmptyDisconnectString", "ISP", "DisconnectString", ""},
                                           IdleCase{"TimerZero", "General", "Timer", "0"},
                                           IdleCase{"TimerNotANumber", "General", "Timer", "often"},
                                           IdleCase{"EmptyLogPath", "General", "LogFile", ""},
                                           IdleCase{"MissingLog", "", "missing log", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Tick, LogCheckRunsEveryTimerTicksWhenTheLogChanged) {
    startTray();
    tick(9);
    EXPECT_TRUE(logCheck.started.empty());
    tick();
    ASSERT_EQ(logCheck.waiting, "capture");
    EXPECT_EQ(monitor.scheduler().Status(), "Working");
    EXPECT_TRUE(Tray.IconAnimation());
    EXPECT_FALSE(windows.menuEnabled);
    EXPECT_EQ(tip(), "Get log Contents is in progress...");
    logCheck.finish();
    EXPECT_EQ(tip(), "Erase old entries is in progress...");
    logCheck.finish();
    EXPECT_EQ(tip(), "Dialmeter");
    EXPECT_FALSE(Tray.IconAnimation());
    EXPECT_TRUE(windows.menuEnabled);
    EXPECT_EQ(monitor.scheduler().Status(), "");
    EXPECT_EQ(monitor.scheduler().LastLogLength(), std::filesystem::file_size(logPath));

    tick(30); // the same length: no capture
    EXPECT_EQ(logCheck.started.size(), 2u);
    appendLog("12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n");
    tick(10);
    EXPECT_EQ(logCheck.started.size(), 3u);
}

TEST_F(Tick, TicksDuringALogCheckWatchButStartNoSecond) {
    startTray();
    dialup.connected = true;
    tick(10);
    ASSERT_EQ(logCheck.waiting, "capture");
    int hangUpsBefore = dialup.hangUps;
    int questions = dialup.questions;
    appendLog("12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n");
    tick(25);
    EXPECT_EQ(logCheck.started.size(), 1u);
    EXPECT_EQ(dialup.questions, questions + 25);
    EXPECT_EQ(dialup.hangUps, hangUpsBefore);
    EXPECT_EQ(monitor.scheduler().TickCount(), 25);
    // A double click does nothing meanwhile; the menu's run item stays off.
    std::filesystem::create_directories(mainProgram.parent_path());
    writeFile(mainProgram, "");
    monitor.Tray_DblClick(1);
    monitor.Tray_Click(2);
    EXPECT_TRUE(desktop.started.empty());
    EXPECT_FALSE(windows.runEnabled);
    logCheck.finishBoth();
    tick();
    EXPECT_EQ(logCheck.started.size(), 3u); // the overdue check follows at once
}

// A failed capture or pruning: what the tray shows, and whether the capture counts as done.
struct FailureCase {
    const char* name;
    bool inCapture; // else in the pruning
    int error;
    const char* description;
    std::size_t line;  // 0: the failure names no file
    const char* title; // nullptr: nothing is shown
    const char* text;  // "$LOG" stands for the log's path
    bool captured;     // the log counts as read up to its end
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LogCheckFailure : public TrayFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LogCheckFailure, IsShownOrPassedOverAndTheCaptureRetried) {
    const FailureCase& c = GetParam();
    startTray();
    tick(10);
    tray::LogCheckResult failed;
    failed.error = c.error;
    failed.description = c.description;
    if (c.line > 0) {
        failed.file = logPath;
        failed.line = c.line;
    }
    if (c.inCapture)
        logCheck.finishBoth(failed);
    else
        logCheck.finishBoth({}, failed);
    if (c.title == nullptr) {
        EXPECT_TRUE(desktop.messages.empty());
    } else {
        std::string text = c.text;
        if (const auto at = text.find("$LOG"); at != std::string::npos)
            text.replace(at, 4, logPath.string());
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0],
                  (winglue::Message{c.title, text, winglue::MsgIcon::Critical, winglue::MsgButtons::Ok}));
    }
    EXPECT_EQ(monitor.scheduler().LastLogLength(), c.captured ? std::filesystem::file_size(logPath) : 0u);
    EXPECT_EQ(logCheck.started, (std::vector<std::string>{"capture", "prune"})); // the pruning runs anyway
    if (c.inCapture) {
        EXPECT_EQ(monitor.scheduler().Status(), "");
        tick(10);
        EXPECT_EQ(logCheck.waiting, "capture");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogCheckFailure,
    ::testing::Values(FailureCase{"CaptureErrorIsShownAndRetried", true, 5,
                                  "Invalid procedure call or argument", 3, "Dialmeter - Get_Log_Contents",
                                  "Error '5', Invalid procedure call or argument in line 3 of \"$LOG\"",
                                  false},
                      FailureCase{"FileAccessInTheCaptureIsRetriedSilently", true, 75,
                                  "Path/File access error", 0, nullptr, "", false},
                      FailureCase{"PruningErrorIsShown", false, 13, "Type mismatch", 0,
                                  "Dialmeter - Keep_The_Last_Months", "No.: 13 - Type mismatch", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Tick, NoSecondCheckWhileThePruningAfterAFailedCaptureRuns) {
    startTray();
    tick(10);
    tray::LogCheckResult failed;
    failed.error = 75;
    logCheck.finish(failed);
    ASSERT_EQ(logCheck.waiting, "prune");
    EXPECT_EQ(monitor.scheduler().Status(), "Error");
    appendLog("12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n");
    tick(15); // ManualLogCheck fails the test if a capture starts now
    std::filesystem::create_directories(mainProgram.parent_path());
    writeFile(mainProgram, "");
    monitor.Tray_DblClick(1);
    EXPECT_TRUE(desktop.started.empty());
    logCheck.finish();
    tick();
    EXPECT_EQ(logCheck.waiting, "capture");
}

TEST_F(Tick, ALogCheckClosesTheOptionsAndTheLastSeenFile) {
    startTray();
    dialup.connected = true;
    windows.showOptions(); // as start-up opens it: the tick goes on
    tick(10);
    EXPECT_FALSE(windows.optionsOpen);
    EXPECT_FALSE(std::filesystem::exists(monitor.lastSeenPath()));
}

TEST_F(Tick, LoweringTimerBelowTheCountRunsTheCheckNext) {
    startTray();
    tick(7);
    set("General", "Timer", "5");
    monitor.LoadSettings();
    tick();
    EXPECT_EQ(logCheck.waiting, "capture");
}

TEST_F(Tick, KeptTooltipComesBackAfterTheCheck) {
    startTray();
    dialup.connected = true;
    tick(9);
    EXPECT_EQ(tip(), "Dialmeter [Stop in 4 minutes]");
    tick(); // the countdown writes its text, then the check puts up its own
    EXPECT_EQ(tip(), "Get log Contents is in progress...");
    logCheck.finishBoth();
    EXPECT_EQ(tip(), "Dialmeter [Stop in 4 minutes]");
}

// A failure that comes back at every tick is shown once, not once a second; the tick goes on,
// and once it works again a new failure is shown again.
TEST_F(Tick, AFailureThatComesBackIsShownOnce) {
    startTray();
    std::filesystem::remove(logPath);
    std::filesystem::create_directory(logPath); // a log whose length cannot be read
    tick(5);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Dialmeter - Timer.");
    EXPECT_EQ(desktop.messages[0].text.rfind("Error '75', \r\nPath/File access error", 0), 0u)
        << desktop.messages[0].text;
    std::filesystem::remove(logPath);
    appendLog("12-17-2026 09:00:00.12 - Dialing.\r\n");
    tick(10);
    EXPECT_EQ(logCheck.waiting, "capture");
    logCheck.finishBoth();
    std::filesystem::remove(logPath);
    std::filesystem::create_directory(logPath);
    tick();
    EXPECT_EQ(desktop.messages.size(), 2u);
}

TEST_F(Tick, FailureInsideTheTickIsShownAndTheNextTickRuns) {
    startTray();
    std::filesystem::remove(monitor.lastSeenPath());
    std::filesystem::create_directory(monitor.lastSeenPath()); // the last-seen file cannot be written
    dialup.connected = true;
    tick();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Dialmeter - Timer.");
    EXPECT_EQ(desktop.messages[0].text.rfind("Error '75', \r\nPath/File access error", 0), 0u);
    tick();
    EXPECT_EQ(monitor.scheduler().TickCount(), 2);
}

} // namespace
