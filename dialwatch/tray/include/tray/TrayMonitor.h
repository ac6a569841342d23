#pragma once

#include "engine/LocaleConventions.h"
#include "iconbar/Iconbar.h"
#include "logformat/Calendar.h"
#include "qtdesktop/FileWatcher.h"
#include "qtdesktop/Guard.h"
#include "qtdesktop/QtLocale.h"
#include "search/MonthMeter.h"
#include "sessionstore/StoreLock.h"
#include "sessionstore/StoreNames.h"
#include "settings/Settings.h"
#include "tray/Countdown.h"
#include "tray/DialupWatch.h"
#include "tray/LastSeenFile.h"
#include "tray/LogCheckScheduler.h"
#include "tray/LogChecker.h"
#include "tray/Notifications.h"
#include "tray/Snapshot.h"
#include "tray/TrayIcons.h"
#include "tray/TrayWindows.h"
#include "winglue/Desktop.h"
#include "winglue/Ini.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tray {

// What the tray works with; everything a test replaces.
struct TrayEnvironment {
    std::filesystem::path programDir;  // "Dialmeter.ini", "Modem.dat", "~Dm.tmp"
    std::filesystem::path mainProgram; // the main program beside this one
    std::vector<std::string> mainArguments;
    winglue::Ini& ini;
    winglue::DesktopServices& desktop;
    const logformat::Clock& clock;
    DialupWatch& dialup;
    LogCheckRunner& logCheck;
    TrayWindows& windows;
    iconbar::Iconbar& Tray; // the tray icon control
    // The major version of the file at a path (the file version reader's third number).
    std::function<std::int32_t(const std::string& path)> fileMajorVersion;
    // The desktop's notification service for the budget's notices; while it does not run (or
    // without one) they are the tray icon's own messages.
    NotificationService* notifications = nullptr;
    // How long start-up waits for the store's lock to make a missing store.
    std::chrono::milliseconds storeLockWait = sessionstore::DefaultLockWait;
    // How amounts are written in the tooltip and the budget's notices: as the main window writes
    // them, in the user's locale (the application's default locale, the system's unless set).
    engine::LocaleConventions locale = qtdesktop::localeConventions(QLocale());
    // How long the settings file must stay unchanged before the tray reads it again.
    int settingsSettleMilliseconds = 500;
};

// State the tray's forms share besides the countdown and the log check.
struct SharedState {
    bool OptionsOpen = false; // the options dialog was opened from the menu: the tick pauses
};

// The connection as the tick last saw it.
struct TickState {
    bool Connected = false;
    bool WasConnected = false;
    bool lastConnectRunning = false; // tmrLastConnect
};

// The hidden form of the tray monitor: start-up, the one-second tick with the connection watch,
// the automatic disconnection (Countdown), the log check (LogCheckScheduler) and the last-seen
// file (LastSeenFile), the running cost in the tooltip, the icon's mouse and its menu. It has no
// window; the windows around it are behind TrayWindows.
//
// No failure leaves a handler for the event loop: every handler, each step of the start-up and
// each event of the log check runs under the guard of its routine (guarded), which shows the
// failure once in a box titled after the routine, and the tray goes on metering with what it can
// read.
class TrayMonitor : private LogCheckEvents {
public:
    static constexpr const char* IdleTip = "Dialmeter";
    static constexpr const char* CaptureTip = "Get log Contents is in progress...";
    static constexpr const char* PruneTip = "Erase old entries is in progress...";
    // The tooltip's second line while the budget cannot be read and no call's cost shows.
    static constexpr const char* BudgetUnreadableTip = "Budget cannot be read";

    explicit TrayMonitor(TrayEnvironment env);

    // Runs `work` under the guard of the routine the box's title names ("Dialmeter - Timer."):
    // a failure shows "Error '" number "', " CR LF and the description, once (see
    // qtdesktop::HandlerGuard). Answers whether the work finished.
    bool guarded(const std::string& title, const std::function<void()>& work);

    // Start-up; the single-instance test comes before it. Each step runs on after one that failed.
    void Form_Load();
    void Form_Unload();
    void LoadSettings();
    void GetWininetVersion();

    void Timer_Timer();
    void tmrLastConnect_Timer();

    void Tray_Click(std::int16_t Button);
    void Tray_DblClick(std::int16_t Button);
    void mnuDialmeter_Click();
    void mnuOption_Click();
    void mnuRefresh_Click();
    // The settings file changed (the main window stored a budget, the options dialog its
    // options): read again as Refresh does, but never while a log check runs; then at its end.
    void settingsChanged();
    void mnuExit_Click();

    // Reads the current month's cost from the store afresh (after a capture, at a new month).
    void refreshMeter();
    const search::MonthMeter* meter() const { return m_meter.get(); }

    // The countdown dialog.
    std::int32_t countdownRemaining() const { return m_countdown.remaining(); }
    void infosOk();
    void infosDisconnect();
    void infosCancel();
    // The options dialog closed, however.
    void optionsClosed() { m_shared.OptionsOpen = false; }

    bool logCheckRunning() const { return m_scheduler.running(); }
    Snapshot& snapshot() { return m_snapshot; }
    SharedState& shared() { return m_shared; }
    const TickState& ticks() const { return m_tick; }
    const Countdown& countdown() const { return m_countdown; }
    const LogCheckScheduler& scheduler() const { return m_scheduler; }
    const LastSeenFile& lastSeen() const { return m_lastSeen; }
    settings::Settings& settings() { return m_settings; }
    winglue::DesktopServices& desktop() { return m_env.desktop; }
    std::filesystem::path lastSeenPath() const { return m_lastSeen.path(); }
    std::filesystem::path storePath() const { return sessionstore::storePath(m_env.programDir); }

private:
    void tick();
    void watchConnection();
    void checkStarting() override;
    void captureEnded(const LogCheckResult& result, bool pruning) override;
    void pruneEnded(const LogCheckResult& result) override;
    void pruneShown(const LogCheckResult& result);
    void checkDone() override;
    // Shows the box of a failed half of the log check, if it has one.
    void showFailure(LogCheckHalf half, const LogCheckResult& result);
    void writeLastSeen();
    void watchCost();
    void checkBudget(settings::Money spent, logformat::Date today);
    void readBudget();
    // A budget reached with no call up is said at once (at start-up, after reading the settings).
    void checkBudgetBetweenCalls();
    void notice(const QString& text);
    void showExtraLine();
    bool showsCallCost() const { return m_budget.monthly || m_budget.showCallCost; }
    QString money(settings::Money value) const;
    void startMainProgram();
    bool mainProgramExists() const;

    QString tip1() const;
    void setTip1(const QString& text);
    void setBothTips(const QString& text);
    void refreshToolTip();
    void setAnimation(bool on);
    // Shows the call's state in the icon when it has changed.
    void showCallState();

    TrayEnvironment m_env;
    settings::Settings m_settings;
    Snapshot m_snapshot;
    SharedState m_shared;
    TickState m_tick;
    Countdown m_countdown;
    LastSeenFile m_lastSeen;
    LogCheckScheduler m_scheduler;
    QString m_keptTip;         // the tooltip before the log check, put back after it
    std::string m_shownNotice; // the pruning's notice last shown, so that it is shown once

    // The month's cost as of the last capture; a tick adds the call in progress to it.
    std::unique_ptr<search::MonthMeter> m_meter;
    logformat::Date m_meterTried{}; // the last day of the month the meter was last read for
    int m_decimals = 0;
    // The amounts of the tooltip's second line as shown, rounded to the decimals shown; nothing
    // while the line is empty.
    struct ShownCost {
        settings::Money call, month;
        int decimals = 0;
        bool operator==(const ShownCost&) const = default;
    };
    std::optional<ShownCost> m_shownCost;
    void showCost(const std::optional<ShownCost>& cost);
    std::string m_costText; // the line's text as it is put together, kept for its room
    search::Budget m_budget;
    std::string m_warnedMonth, m_usedUpMonth; // "yyyy-mm" of the notices given
    std::string m_noticedUnreadable;          // why the budget could not be read, as last noticed
    std::map<std::string, std::unique_ptr<qtdesktop::HandlerGuard>> m_guards; // by the box's title
    std::unique_ptr<qtdesktop::FileWatcher> m_settingsWatcher;
    bool m_settingsWaiting = false; // the settings changed during a log check
    std::optional<CallState> m_shownState;
};

} // namespace tray
