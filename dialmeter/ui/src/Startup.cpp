/*
 * Takes the program from its launch to a visible main window. begin claims the instance lock,
 * reads the version that the tray monitor records and hands it to carryOn, which creates the
 * window and starts the first search. While there is no usable version, the user is offered to
 * start the tray monitor, and a timer then looks for the version until it comes or the wait runs
 * out. The window stays hidden behind the splash until the first search finishes. Timer and dialog
 * callbacks work on the same State, so the Startup object has to outlive them.
 */
#include "ui/Startup.h"

#include "Widgets.h"
#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/UiDesktop.h"
#include "ui/frmMain.h"

#include "search/PeriodSearch.h"
#include "settings/Settings.h"
#include "winglue/Ini.h"
#include "winglue/InstanceLock.h"
#include "winglue/RuntimeError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <optional>
#include <ostream>

namespace ui {

namespace keys = settings::keys;

// The order of the members counts: settings is built on ini, and the window on the context.
// Destruction runs in reverse, so the window goes before the context and settings it was given,
// and the instance lock is let go after all of them. The callbacks hold this pointer, so a State
// must stay at its address.
struct Startup::State {
    StartupOptions options;
    UiDesktop& desktop;
    MainDialogs& dialogs;
    const logformat::Clock& clock;
    std::ostream& errors;
    std::optional<winglue::InstanceLock> instance;
    winglue::Ini ini;
    settings::Settings settings{ini};
    std::unique_ptr<MainContext> context;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<QTimer> trayWait;
    std::function<void()> giveUp;

    State(StartupOptions o, UiDesktop& d, MainDialogs& m, const logformat::Clock& c, std::ostream& e)
        : options(std::move(o)), desktop(d), dialogs(m), clock(c), errors(e) {}

    std::string iniName() const { return (options.programDirectory / "Dialmeter.ini").string(); }

    // Call this only while there is no window: the context is replaced before the window that was
    // built on it.
    void createWindow(int dllVersion) {
        context.reset(new MainContext{settings, desktop, dialogs, clock, options.locale,
                                      options.programDirectory, options.helpDirectory, dllVersion,
                                      options.unrollMilliseconds});
        window = std::make_unique<frmMain>(*context);
    }

    // A missing version and one that cannot be read both come back as nothing; begin looks at the
    // stored text to tell them apart in its error line.
    std::optional<int> recordedDllVersion() {
        try {
            return search::readDllVersion(settings);
        } catch (const winglue::RuntimeError&) {
            return std::nullopt;
        }
    }

    // Started from a menu, the program has no other way to say why it cannot start: the box
    // offers to start the tray monitor, which records the version at its start.
    bool startTrayMonitor() {
        // The user hears what is missing and what the tray monitor does; the manual and the
        // standard error line name the key it records.
        const std::string why = "The tray monitor, dialwatch, has not run yet for the settings in \"" +
                                iniName() +
                                "\". Dialmeter starts once it has: the tray monitor copies the calls "
                                "from the modem log and keeps their costs up to date.";
        // With an error code, exists does not throw: a path that cannot be examined is treated
        // like a program that is not there.
        std::error_code error;
        if (options.trayProgram.empty() || !std::filesystem::exists(options.trayProgram, error)) {
            desktop.messageBox({"Dialmeter",
                                why + "\r\n\r\nThe tray monitor was not found at \"" +
                                    options.trayProgram.string() +
                                    "\". Start dialwatch once, then start Dialmeter again.",
                                winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
            return false;
        }
        if (desktop.messageBox({"Dialmeter",
                                why + "\r\n\r\nStart the tray monitor now? Its icon shows in the tray, "
                                      "and Dialmeter starts as soon as it is running.",
                                winglue::MsgIcon::Question, winglue::MsgButtons::YesNo}) !=
            winglue::MsgResult::Yes)
            return false;
        if (!desktop.startProgram(options.trayProgram.string(), options.trayArguments)) {
            desktop.messageBox(
                {"Dialmeter",
                 "The tray monitor could not be started: \"" + options.trayProgram.string() + "\".",
                 winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
            return false;
        }
        // True says only that the program was launched, not that the version is recorded, so begin
        // looks again and then waits if it must.
        return true;
    }

    // Looks for the version until it comes or the wait is over; the start then goes on, or ends
    // with a box that says so.
    void waitForTrayMonitor() {
        trayWait = std::make_unique<QTimer>();
        trayWait->setInterval(options.trayPollMilliseconds);
        // The deadline starts here, as the lambda is made, not at the first tick. Each tick looks
        // for the version before it judges the time, so one that arrives at the very end still
        // counts.
        QObject::connect(trayWait.get(), &QTimer::timeout, trayWait.get(),
                         [this, deadline = QDeadlineTimer(options.trayWaitMilliseconds)] {
                             std::optional<int> dllVersion = recordedDllVersion();
                             if (!dllVersion && !deadline.hasExpired())
                                 return;
                             // The timer stops before carryOn or the message box, because both can
                             // process events, and a further tick would then enter this code a
                             // second time.
                             trayWait->stop();
                             if (dllVersion) {
                                 carryOn(*dllVersion);
                                 return;
                             }
                             // The wait is rounded up to whole seconds: 1500 ms gives (1500 + 999)
                             // / 1000 = 2, and 2000 ms also gives 2.
                             desktop.messageBox(
                                 {"Dialmeter",
                                  "The tray monitor was started, but it was not running within " +
                                      std::to_string((options.trayWaitMilliseconds + 999) / 1000) +
                                      " seconds. Dialmeter ends now; start it again once the tray "
                                      "monitor's icon shows.",
                                  winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
                             if (giveUp)
                                 giveUp();
                         });
        trayWait->start();
    }

    Outcome carryOn(int dllVersion);

    // After the first search: the window replaces the splash.
    void showWindowWhenSearched(std::function<void()> then) {
        // Has to be connected before cmdGo_Click, or a search that ends quickly would go unnoticed
        // and the window would stay hidden. The connection serves one signal only, so later
        // searches do not repeat the start's steps.
        QObject::connect(
            window.get(), &frmMain::searchFinished, window.get(),
            [this, then = std::move(then)] {
                dialogs.setSplashNotice(QStringLiteral("Searching done..."));
                window->show();
                dialogs.closeSplash();
                if (then)
                    then();
            },
            Qt::SingleShotConnection);
    }
};

// Makes sure there is a store, then takes one of two ways. On a first run the window is created in
// the callback of the about box; otherwise it is created at once and the startup command runs
// before the search. Called from begin or, after a wait, from the timer, which ignores the
// outcome.
Startup::Outcome Startup::State::carryOn(int dllVersion) {
    try {
        sessionstore::createStoreIfMissing(options.programDirectory, options.storeLockWait);
    } catch (const winglue::RuntimeError&) {
        // The first search says what keeps the store from being read.
    }

    // The callback below writes 1 only when its first search has finished, so a first start broken
    // off before that is treated as a first run again.
    if (settings.lenientNumber(keys::OldUser) == 0) {
        dialogs.showFirstRunAbout(settings, [this, dllVersion] {
            // A repeated callback must not create a second window.
            if (window)
                return;
            dialogs.showSplash();
            QCoreApplication::processEvents();
            ini.setIniName(iniName());
            createWindow(dllVersion);
            showWindowWhenSearched([this] { settings.write(keys::OldUser, "1"); });
            window->cmdGo_Click();
        });
        return Outcome::FirstRun;
    }

    dialogs.showSplash();
    // Lets the splash paint itself before the work that follows keeps the event loop waiting.
    QCoreApplication::processEvents();
    dialogs.setSplashNotice(QStringLiteral("Wait while searching..."));
    createWindow(dllVersion);
    // A failure in here is shown in a box and the start goes on with the search. The answer to the
    // log question is stored as it comes, even when it is empty.
    runHandler(desktop, [this] {
        window->runStartupCommand();
        if (settings.text(keys::LogFile).empty()) {
            std::string chosen = desktop.chooseModemLog(nullptr, "Select modem:", {});
            settings.write(keys::LogFile, chosen);
        }
    });
    showWindowWhenSearched({});
    window->cmdGo_Click();
    return Outcome::Started;
}

Startup::Startup(StartupOptions options, UiDesktop& desktop, MainDialogs& dialogs,
                 const logformat::Clock& clock, std::ostream& errors)
    : m_state(std::make_unique<State>(std::move(options), desktop, dialogs, clock, errors)) {}

Startup::~Startup() = default;

// Null until createWindow has run, so also after AlreadyRunning and NoDllVersion and while the
// tray monitor is awaited. The State keeps ownership.
frmMain* Startup::window() const {
    return m_state->window.get();
}

// The handler is looked up when the wait runs out, so it may still be set after begin has returned
// WaitingForTray.
void Startup::setGiveUpHandler(std::function<void()> giveUp) {
    m_state->giveUp = std::move(giveUp);
}

// The lock comes first, so that a second copy leaves before it reads settings or shows anything.
// The ini file must be named before the version is read from it.
Startup::Outcome Startup::begin() {
    State& s = *m_state;
    // Without a lock of its own (a directory it cannot write) the program ends as though another
    // copy ran.
    s.instance.emplace(s.options.programDirectory, "dialmeter");
    if (s.instance->state() != winglue::InstanceLock::State::Alone)
        return Outcome::AlreadyRunning;

    s.ini.setIniName(s.iniName());
    if (std::optional<int> dllVersion = s.recordedDllVersion())
        return s.carryOn(*dllVersion);
    std::string stored = s.settings.stored(keys::DllVersion);
    s.errors << "dialmeter: " << s.iniName() << ": " << keys::DllVersion.name() << " "
             << (stored.empty() ? std::string("is missing") : "is not a number (\"" + stored + "\")")
             << "; start dialwatch once so that it records it\n";
    if (!s.startTrayMonitor())
        return Outcome::NoDllVersion;
    // The version may have been recorded while the question was open; then no timer is needed.
    if (std::optional<int> dllVersion = s.recordedDllVersion())
        return s.carryOn(*dllVersion);
    s.waitForTrayMonitor();
    return Outcome::WaitingForTray;
}

} // namespace ui
