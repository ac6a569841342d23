#pragma once

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "search/MonthMeter.h"
#include "sessionstore/StoreLock.h"
#include "sessionstore/StoreNames.h"
#include "settings/Settings.h"
#include "tray/DialupWatch.h"
#include "tray/LogChecker.h"
#include "tray/Snapshot.h"
#include "tray/TrayWindows.h"
#include "winglue/Desktop.h"
#include "winglue/Ini.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
    QObject& Tray; // the tray icon control, called by its member names
    // The major version of the file at a path (the file version reader's third number).
    std::function<std::int32_t(const std::string& path)> fileMajorVersion;
    // How long start-up waits for the store's lock to make a missing store.
    std::chrono::milliseconds storeLockWait = sessionstore::DefaultLockWait;
    // How amounts are written in the tooltip and the budget's notices.
    engine::LocaleConventions locale = engine::LocaleConventions::english();
};

// State the tray's forms share.
struct SharedState {
    std::string Status; // "" idle, "Working" during a log check, "Error" after a failed capture
    std::int32_t DisconnectCountdown = 0; // seconds; 0 = no countdown
    logformat::TimeOfDay CountdownStart{0};
    bool CountdownCancelled = false;
    bool OptionsOpen = false; // the options dialog was opened from the menu: the tick pauses
};

struct TickState {
    std::int32_t TickCount = 0;
    std::uintmax_t LastLogLength = 0; // at the last successful capture; 0 = none yet
    bool Connected = false;
    bool WasConnected = false;
    bool CountdownShown = false;
    std::int16_t HeartbeatTicks = 0;
    bool lastConnectRunning = false; // tmrLastConnect
    bool budgetCountdown = false;    // the used-up budget started the countdown of this connection
};

// The hidden form of the tray monitor: start-up, the one-second tick with the connection watch,
// the automatic disconnection and the log check, the icon's mouse and its menu. It has no
// window; the windows around it are behind TrayWindows.
class TrayMonitor {
public:
    static constexpr const char* IdleTip = "Dialmeter";
    static constexpr const char* CaptureTip = "Get log Contents is in progress...";
    static constexpr const char* PruneTip = "Erase old entries is in progress...";

    explicit TrayMonitor(TrayEnvironment env);

    // Start-up; the single-instance test comes before it.
    void Form_Load();
    void Form_Unload();
    void LoadSettings();
    void GetWininetVersion();

    void Timer_Timer();
    void tmrLastConnect_Timer();
    // Whole seconds since the time of day t, modulo one day.
    std::int32_t SecondsSince(logformat::TimeOfDay t) const;

    void Tray_Click(std::int16_t Button);
    void Tray_DblClick(std::int16_t Button);
    void mnuDialmeter_Click();
    void mnuOption_Click();
    void mnuRefresh_Click();
    void mnuExit_Click();

    // Reads the current month's cost from the store afresh (after a capture, at a new month).
    void refreshMeter();
    const search::MonthMeter* meter() const { return m_meter.get(); }

    // The countdown dialog.
    std::int32_t countdownRemaining() const;
    void infosOk();
    void infosDisconnect();
    void infosCancel();
    // The options dialog closed, however.
    void optionsClosed() { m_shared.OptionsOpen = false; }

    // From the start of the capture to the end of the pruning. Status alone does not tell: it
    // reads "Error" while the pruning after a failed capture runs.
    bool logCheckRunning() const { return m_checking || m_shared.Status == "Working"; }
    Snapshot& snapshot() { return m_snapshot; }
    SharedState& shared() { return m_shared; }
    const TickState& ticks() const { return m_tick; }
    engine::Settings& settings() { return m_settings; }
    winglue::DesktopServices& desktop() { return m_env.desktop; }
    std::filesystem::path lastSeenPath() const { return sessionstore::reportPath(m_env.programDir); }
    std::filesystem::path storePath() const { return sessionstore::storePath(m_env.programDir); }

private:
    void tick();
    void watchConnection();
    void startLogCheck(std::uintmax_t length);
    void captureDone(const LogCheckResult& result);
    void pruneDone(const LogCheckResult& result);
    // Shows the box of a failed half of the log check, if it has one.
    void showFailure(LogCheckHalf half, const LogCheckResult& result);
    void writeLastSeen();
    void watchCost();
    void checkBudget(engine::Money spent, logformat::Date today);
    void readBudget();
    QString money(engine::Money value) const;
    void recoverLastSeen();
    void startMainProgram();
    bool mainProgramExists() const;

    QString tip1() const;
    void setTip1(const QString& text);
    void setBothTips(const QString& text);
    void refreshToolTip();
    void setAnimation(bool on);

    TrayEnvironment m_env;
    engine::Settings m_settings;
    Snapshot m_snapshot;
    SharedState m_shared;
    TickState m_tick;
    QString m_keptTip;
    std::string m_shownNotice; // the pruning's notice last shown, so that it is shown once
    std::uintmax_t m_checkLength = 0;
    bool m_checking = false;

    // The month's cost as of the last capture; a tick adds the call in progress to it.
    std::unique_ptr<search::MonthMeter> m_meter;
    logformat::Date m_meterTried{}; // the last day of the month the meter was last read for
    int m_decimals = 0;
    QString m_costLine; // the tooltip's second line as set
    QMetaMethod m_refreshToolTip;
    QMetaProperty m_toolTipExtra;
    search::Budget m_budget;
    std::string m_warnedMonth, m_usedUpMonth; // "yyyy-mm" of the notices given
};

} // namespace tray
