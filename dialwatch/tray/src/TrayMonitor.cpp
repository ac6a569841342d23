#include "tray/TrayMonitor.h"

#include "engine/NumberFormat.h"
#include "winglue/FileVersion.h"
#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"
#include "winglue/Text.h"

#include <algorithm>
#include <optional>

namespace tray {

namespace fs = std::filesystem;
using settings::keys::DisconnectAfter;
using settings::keys::LimitConnection;
using winglue::Message;
using winglue::MsgButtons;
using winglue::MsgIcon;

namespace {

// Seconds between a used-up budget and the hang-up: the countdown dialog comes at 30.
constexpr std::int32_t BudgetCountdown = 60;
// Where the Internet library would lie; only its file name matters to the version reader.
constexpr const char* SystemFolder = "/usr/lib";

// A countdown's seconds: `minutes` (a setting, any whole number) less `less` seconds, kept within
// 2^30 seconds (34 years) either way, so that no sum of the countdown overflows.
std::int32_t countdownSeconds(std::int64_t minutes, std::int64_t less) {
    constexpr std::int64_t Longest = std::int64_t(1) << 30;
    return std::int32_t(std::clamp(minutes * 60 - less, -Longest, Longest));
}

} // namespace

TrayMonitor::TrayMonitor(TrayEnvironment env)
    : m_env(std::move(env)), m_settings(m_env.ini), m_countdown(m_env.clock),
      m_lastSeen(sessionstore::reportPath(m_env.programDir)), m_scheduler(m_env.logCheck, *this) {}

QString TrayMonitor::tip1() const {
    return m_env.Tray.ToolTipIcon1();
}

void TrayMonitor::setTip1(const QString& text) {
    m_env.Tray.setToolTipIcon1(text);
}

void TrayMonitor::setBothTips(const QString& text) {
    m_env.Tray.setToolTipIcon1(text);
    m_env.Tray.setToolTipIcon2(text);
}

void TrayMonitor::refreshToolTip() {
    m_env.Tray.RefreshToolTip();
}

void TrayMonitor::setAnimation(bool on) {
    m_env.Tray.setIconAnimation(on);
}

void TrayMonitor::GetWininetVersion() {
    std::string path = std::string(SystemFolder) + "/" + std::string(winglue::internetLibraryName);
    m_snapshot.internetMajorVersion = m_env.fileMajorVersion ? m_env.fileMajorVersion(path) : 0;
}

void TrayMonitor::LoadSettings() {
    m_env.ini.setIniName((m_env.programDir / "Dialmeter.ini").string());
    m_snapshot = loadSnapshot(m_settings, m_snapshot.internetMajorVersion);
    readBudget();
    // A countdown that runs goes on from the same start with the new length.
    if (m_countdown.DisconnectCountdown() > 0)
        m_countdown.setLength(countdownSeconds(m_settings.integer(DisconnectAfter), 20));
}

bool TrayMonitor::guarded(const std::string& title, const std::function<void()>& work) {
    try {
        std::unique_ptr<qtdesktop::HandlerGuard>& guard = m_guards[title];
        if (!guard)
            guard = std::make_unique<qtdesktop::HandlerGuard>(
                m_env.desktop, [title](const qtdesktop::NumberedFailure& failure) {
                    return Message{
                        title, "Error '" + std::to_string(failure.number) + "', \r\n" + failure.description,
                        MsgIcon::Critical, MsgButtons::Ok};
                });
        return guard->run(work);
    } catch (...) {
        // No guard could be made (no memory left): the work is not done, the tray goes on.
        return false;
    }
}

void TrayMonitor::Form_Load() {
    auto step = [this](const std::function<void()>& work) { guarded("Dialmeter - Form_Load", work); };
    step([this] {
        m_env.ini.setIniName((m_env.programDir / "Dialmeter.ini").string());
        GetWininetVersion();
        m_settings.write(settings::keys::DllVersion, std::int64_t(m_snapshot.internetMajorVersion));
    });
    step([this] { LoadSettings(); });
    step([this] {
        if (m_snapshot.logFile.empty()) {
            m_snapshot.logFile = m_env.windows.chooseModemLog("Select modem name:");
            m_settings.write(settings::keys::LogFile, std::string(winglue::trimBlanks(m_snapshot.logFile)));
        }
    });
    step([this] {
        m_countdown.reset();
        m_env.Tray.setIcon2(transparentIcon());
        m_env.Tray.AddIcon();
    });
    step([this] {
        if (m_snapshot.keepLast.empty())
            m_env.windows.showOptions();
    });
    step([this] {
        if (m_snapshot.connectString.empty() || m_snapshot.dateFormat.empty() ||
            m_snapshot.disconnectString.empty())
            m_env.desktop.messageBox({"Dialmeter",
                                      "Please complete your preference in the Dialmeter main program.\r\n"
                                      "Then restart this program.",
                                      MsgIcon::Information, MsgButtons::OkCancel});
    });
    bool logExists = false;
    step([this, &logExists] {
        std::error_code error;
        logExists = !m_snapshot.logFile.empty() && fs::exists(m_snapshot.logFile, error);
        if (!logExists)
            m_env.desktop.messageBox({"Dialmeter",
                                      "Modem log file could not be found! Please recheck the file...",
                                      MsgIcon::Critical, MsgButtons::Ok});
    });
    step([this] {
        try {
            sessionstore::createStoreIfMissing(m_env.programDir, m_env.storeLockWait);
        } catch (const winglue::RuntimeError&) {
            // A store that cannot be made now is made by the first capture, which says what fails.
        }
    });
    step([this, logExists] {
        if (m_snapshot.internetMajorVersion >= 5 && logExists)
            m_lastSeen.recover(m_snapshot.logFile);
    });
    step([this] { checkBudgetBetweenCalls(); });
    step([this] {
        m_settingsWatcher = std::make_unique<qtdesktop::FileWatcher>(m_env.programDir / "Dialmeter.ini",
                                                                     m_env.settingsSettleMilliseconds);
        QObject::connect(m_settingsWatcher.get(), &qtdesktop::FileWatcher::changed, m_settingsWatcher.get(),
                         [this] { settingsChanged(); });
    });
}

void TrayMonitor::checkBudgetBetweenCalls() {
    if (m_budget.monthly && !m_tick.Connected) {
        refreshMeter();
        if (m_meter)
            checkBudget(m_meter->total(), m_env.clock.today());
    }
}

void TrayMonitor::settingsChanged() {
    guarded("Dialmeter - settingsChanged", [this] {
        if (logCheckRunning()) {
            m_settingsWaiting = true;
            return;
        }
        m_settingsWaiting = false;
        LoadSettings();
        showExtraLine();
        checkBudgetBetweenCalls();
    });
}

void TrayMonitor::Form_Unload() {
    m_env.Tray.RemoveIcon();
}

void TrayMonitor::Timer_Timer() {
    guarded("Dialmeter - Timer.", [this] { tick(); });
}

void TrayMonitor::tick() {
    const Snapshot& s = m_snapshot;
    std::error_code missing;
    if (s.logFile.empty() || !fs::exists(s.logFile, missing) || m_shared.OptionsOpen || s.timer <= 0 ||
        s.preConnect.empty() || s.connectString.empty() || s.disconnectString.empty())
        return;
    std::uintmax_t length = fs::file_size(s.logFile);
    m_scheduler.countTick();
    if (s.internetMajorVersion >= 5) {
        watchConnection();
        watchCost();
        showCallState();
    }
    m_scheduler.checkIfDue(length, s);
}

void TrayMonitor::showCallState() {
    CallState state = CallState::Idle;
    if (m_tick.Connected)
        state = m_countdown.DisconnectCountdown() > 0 && !m_countdown.CountdownCancelled()
                    ? CallState::CountingDown
                    : CallState::Connected;
    else if (m_env.dialup.dialing())
        state = CallState::Dialing;
    if (state == m_shownState)
        return;
    m_shownState = state;
    m_env.Tray.setIcon1(callStateIcon(state));
}

void TrayMonitor::watchConnection() {
    std::string name;
    m_tick.WasConnected = m_tick.Connected;
    m_tick.Connected = m_env.dialup.IADConnectState(name);
    if (m_tick.Connected && !m_tick.WasConnected) {
        if (!m_tick.lastConnectRunning) {
            m_tick.lastConnectRunning = true;
            m_env.windows.setLastConnectTimer(true);
        }
        writeLastSeen();
    }
    if (!m_tick.Connected && m_tick.lastConnectRunning) {
        m_tick.lastConnectRunning = false;
        m_env.windows.setLastConnectTimer(false);
    }
    if ((m_countdown.startedByBudget() || m_settings.integer(LimitConnection) == 1) && m_tick.Connected &&
        !m_countdown.CountdownCancelled()) {
        if (m_countdown.DisconnectCountdown() == 0)
            m_countdown.start(countdownSeconds(m_settings.integer(DisconnectAfter), 0),
                              countdownSeconds(0, -std::int64_t(m_snapshot.timer) - 2));
        const Countdown::Step step = m_countdown.step();
        setTip1(QString::fromStdString(stopTip(step.remaining)));
        refreshToolTip();
        if (step.showDialog)
            m_env.windows.showInfos();
        if (step.hangUp)
            m_env.dialup.IADDisconnect();
    } else if (!m_tick.Connected) {
        m_countdown.reset();
        if (tip1() != QLatin1String(IdleTip)) {
            setTip1(QString::fromLatin1(IdleTip));
            refreshToolTip();
        }
    }
}

void TrayMonitor::writeLastSeen() {
    m_lastSeen.write(m_env.clock.now(), m_snapshot.dateFormat, m_snapshot.disconnectString);
}

void TrayMonitor::tmrLastConnect_Timer() {
    guarded("Dialmeter - tmrLastConnect", [this] {
        if (m_lastSeen.minutePassed(m_snapshot.checkConnection)) {
            std::string name;
            if (m_env.dialup.IADConnectState(name)) {
                try {
                    writeLastSeen();
                } catch (const winglue::RuntimeError&) {
                    // The next minute tries again; the connection watch goes on meanwhile.
                }
            }
        }
    });
}

void TrayMonitor::checkStarting() {
    guarded("Dialmeter - Get_Log_Contents", [this] {
        m_keptTip = tip1();
        m_lastSeen.remove();
        m_env.windows.closeOptions();
        setAnimation(true);
        m_env.windows.setMenuEnabled(false);
        setBothTips(QString::fromLatin1(CaptureTip));
        refreshToolTip();
    });
}

void TrayMonitor::captureEnded(const LogCheckResult& result, bool pruning) {
    guarded("Dialmeter - Get_Log_Contents", [&] {
        if (!result.ok())
            showFailure(LogCheckHalf::Capture, result);
        m_env.windows.closeOptions();
        if (pruning) {
            setBothTips(QString::fromLatin1(PruneTip));
            refreshToolTip();
        }
    });
}

void TrayMonitor::showFailure(LogCheckHalf half, const LogCheckResult& result) {
    if (std::optional<LogCheckMessage> message = failureMessage(half, result))
        m_env.desktop.messageBox({message->title, message->text, MsgIcon::Critical, MsgButtons::Ok});
}

void TrayMonitor::pruneEnded(const LogCheckResult& result) {
    guarded("Dialmeter - Keep_The_Last_Months", [&] { pruneShown(result); });
}

void TrayMonitor::pruneShown(const LogCheckResult& result) {
    if (!result.notice.empty() && result.notice != m_shownNotice)
        m_env.desktop.messageBox(
            {"Dialmeter - Keep_The_Last_Months", result.notice, MsgIcon::Exclamation, MsgButtons::Ok});
    m_shownNotice = result.notice;
    if (result.ok())
        m_env.windows.closeOptions();
    else
        showFailure(LogCheckHalf::Prune, result);
    setBothTips(m_keptTip);
    refreshToolTip();
    m_env.windows.setMenuEnabled(true);
    setAnimation(false);
    if (m_scheduler.Status() == "Error") {
        // The capture is retried by the next check.
        setBothTips(m_keptTip);
        refreshToolTip();
    }
}

void TrayMonitor::checkDone() {
    if (m_settingsWaiting)
        settingsChanged();
    guarded("Dialmeter - checkDone", [this] {
        readBudget();
        if ((m_tick.Connected && showsCallCost()) || m_budget.monthly) {
            refreshMeter();
            if (m_meter && !m_tick.Connected)
                checkBudget(m_meter->total(), m_env.clock.today());
        }
    });
}

// A budget that cannot be read is no budget: metering goes on, the user is told once why, and the
// tooltip's second line says so while no cost shows there.
void TrayMonitor::readBudget() {
    m_budget = search::readBudget(m_settings);
    m_warnedMonth = m_settings.text(settings::keys::BudgetWarnedMonth);
    m_usedUpMonth = m_settings.text(settings::keys::BudgetUsedUpMonth);
    if (m_budget.unreadable == m_noticedUnreadable)
        return;
    m_noticedUnreadable = m_budget.unreadable;
    if (!m_budget.unreadable.empty())
        notice(QStringLiteral("The monthly budget cannot be read, so it is not watched: %1. "
                              "Metering goes on.")
                   .arg(QString::fromStdString(m_budget.unreadable)));
    showExtraLine();
}

void TrayMonitor::refreshMeter() {
    const logformat::Date today = m_env.clock.today();
    m_meterTried = search::currentMonthPeriod(today).to;
    m_meter.reset();
    try {
        search::SearchInput input = search::RefreshVar(m_settings, m_snapshot.internetMajorVersion);
        m_decimals = input.decNumber;
        m_meter = std::make_unique<search::MonthMeter>(search::takeSnapshot(m_settings, input, m_env.locale),
                                                       storePath(), today, m_env.locale);
    } catch (const std::exception&) {
        // A tariff the search refuses or a store it cannot read: the Cost page shows the error;
        // the tooltip shows no cost until a later capture reads the month again.
    }
}

QString TrayMonitor::money(settings::Money value) const {
    return QString::fromStdString(engine::formatCurrency(value, m_decimals, m_env.locale));
}

// While a call is up the tooltip's second line shows its running cost and the month's total,
// from the meter of the last capture: no tick reads the store, but the first of a new month.
// Only a user who set a budget or asked for the line sees it.
void TrayMonitor::watchCost() {
    if (!m_tick.Connected || !showsCallCost()) {
        showCost(std::nullopt);
        return;
    }
    const logformat::LocalDateTime now = m_env.clock.now();
    if (now.date > m_meterTried)
        refreshMeter();
    if (!m_meter)
        return;
    search::MonthMeter::Reading reading = m_meter->at(now);
    // Until a capture has stored the call's connect line the store knows no call in progress.
    if (reading.call)
        showCost(ShownCost{(reading.call->phone + reading.call->isp).roundHalfAway(m_decimals),
                           reading.monthTotal.roundHalfAway(m_decimals), m_decimals});
    else
        showCost(std::nullopt);
    checkBudget(reading.monthTotal, now.date);
}

// The amounts are written out only when the text would change: a call whose cost grows by less
// than the last decimal shown costs the tick no formatting.
void TrayMonitor::showCost(const std::optional<ShownCost>& cost) {
    if (cost == m_shownCost)
        return;
    m_shownCost = cost;
    showExtraLine();
}

void TrayMonitor::showExtraLine() {
    m_costText.clear();
    if (m_shownCost) {
        m_costText += "Call ";
        engine::appendCurrency(m_costText, m_shownCost->call, m_decimals, m_env.locale);
        m_costText += ", month ";
        engine::appendCurrency(m_costText, m_shownCost->month, m_decimals, m_env.locale);
    } else if (!m_budget.unreadable.empty()) {
        m_costText = BudgetUnreadableTip;
    }
    m_env.Tray.setToolTipExtra(QString::fromStdString(m_costText));
    refreshToolTip();
}

// One desktop notification through the desktop's service; the icon's message while none runs.
void TrayMonitor::notice(const QString& text) {
    const QString title = QStringLiteral("Dialmeter");
    NotificationService* service = m_env.notifications;
    if (service && service->available() && service->notify(title, text))
        return;
    m_env.Tray.ShowBalloon(title, text);
}

// One notice per month for the warning level and one for the budget; a month that jumps past
// both at once gets the second alone. With hang-up on, a call while the budget is used up starts
// the countdown of the automatic disconnection, which Cancel stops for this connection as ever.
void TrayMonitor::checkBudget(settings::Money spent, logformat::Date today) {
    const search::BudgetLevel level = search::budgetLevel(m_budget, spent);
    if (level != search::BudgetLevel::Warning && level != search::BudgetLevel::UsedUp)
        return;
    const auto ymd = logformat::ymd(today);
    char month[16];
    std::snprintf(month, sizeof month, "%04d-%02u", int(ymd.year()), unsigned(ymd.month()));
    auto once = [&](std::string& given, settings::SettingKey key, const QString& text) {
        if (given == month)
            return;
        given = month;
        m_settings.write(key, given);
        notice(text);
    };
    if (level == search::BudgetLevel::UsedUp) {
        if (m_warnedMonth != month) {
            m_warnedMonth = month;
            m_settings.write(settings::keys::BudgetWarnedMonth, m_warnedMonth);
        }
        once(m_usedUpMonth, settings::keys::BudgetUsedUpMonth,
             QStringLiteral("This month's budget of %1 is used up: %2 so far.")
                 .arg(money(*m_budget.monthly), money(spent)));
        if (m_budget.hangUp && m_tick.Connected)
            m_countdown.budgetUsedUp(BudgetCountdown);
    } else {
        once(m_warnedMonth, settings::keys::BudgetWarnedMonth,
             QStringLiteral("This month's cost has reached %1% of the budget: %2 of %3.")
                 .arg(m_budget.warnPercent)
                 .arg(money(spent), money(*m_budget.monthly)));
    }
}

bool TrayMonitor::mainProgramExists() const {
    std::error_code error;
    return fs::is_regular_file(m_env.mainProgram, error);
}

void TrayMonitor::startMainProgram() {
    if (!m_env.desktop.startProgram(m_env.mainProgram.string(), m_env.mainArguments))
        m_env.desktop.messageBox(
            {"Dialmeter", "The main program \"" + m_env.mainProgram.string() + "\" could not be started.",
             MsgIcon::Critical, MsgButtons::Ok});
}

void TrayMonitor::Tray_Click(std::int16_t Button) {
    guarded("Dialmeter - Tray_Click", [this, Button] {
        // During a log check the item stays off with the others.
        m_env.windows.setRunEnabled(mainProgramExists() && !logCheckRunning());
        if (Button == 2)
            m_env.windows.showPopupMenu();
    });
}

void TrayMonitor::Tray_DblClick(std::int16_t Button) {
    guarded("Dialmeter - Tray_DblClick", [this, Button] {
        if (Button == 1 && mainProgramExists() && !logCheckRunning())
            startMainProgram();
    });
}

void TrayMonitor::mnuDialmeter_Click() {
    guarded("Dialmeter - mnuDialmeter_Click", [this] { startMainProgram(); });
}

void TrayMonitor::mnuOption_Click() {
    guarded("Dialmeter - mnuOption_Click", [this] {
        m_shared.OptionsOpen = true;
        m_env.windows.showOptions();
    });
}

void TrayMonitor::mnuRefresh_Click() {
    guarded("Dialmeter - mnuRefresh_Click", [this] { LoadSettings(); });
}

void TrayMonitor::mnuExit_Click() {
    guarded("Dialmeter - mnuExit_Click", [this] {
        if (m_env.desktop.messageBox({"Dialmeter", "Do you really want to exit from this program?",
                                      MsgIcon::Question, MsgButtons::YesNo}) != winglue::MsgResult::Yes)
            return;
        Form_Unload();
        m_env.windows.close();
    });
}

void TrayMonitor::infosOk() {
    m_countdown.keep();
}

void TrayMonitor::infosDisconnect() {
    guarded("Dialmeter - frmInfos", [this] {
        m_countdown.disconnectNow();
        m_env.dialup.IADDisconnect();
    });
}

void TrayMonitor::infosCancel() {
    guarded("Dialmeter - frmInfos", [this] {
        setBothTips(QString::fromLatin1(IdleTip));
        refreshToolTip();
        m_countdown.cancel();
    });
}

} // namespace tray
