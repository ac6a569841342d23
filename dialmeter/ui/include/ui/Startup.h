#pragma once

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "sessionstore/StoreLock.h"

#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class UiDesktop;
class MainDialogs;
class frmMain;

// What the program starts with: the program directory and where the help pages lie.
struct StartupOptions {
    std::filesystem::path programDirectory;
    QString helpDirectory;
    engine::LocaleConventions locale;
    int unrollMilliseconds = 250;
    // The tray monitor, offered when it has not recorded the Internet library version yet, and
    // how long the start waits for it to do so once it runs.
    std::filesystem::path trayProgram;
    std::vector<std::string> trayArguments;
    int trayWaitMilliseconds = 15000;
    int trayPollMilliseconds = 200;
    // How long start-up waits for the store's lock to make a missing store.
    std::chrono::milliseconds storeLockWait = sessionstore::DefaultLockWait;
};

// The start-up of the main program: one copy at a time, the settings file, the Internet library
// version recorded by the tray monitor, the session store, the first-start about box or the
// splash, the Startup period, the modem log question and the first search, then the window.
class Startup {
public:
    enum class Outcome {
        AlreadyRunning, // another copy runs: nothing is shown
        NoDllVersion,   // the tray monitor has not run yet, and the user did not start it now
        WaitingForTray, // the tray monitor was started: the start goes on once it has run
        FirstRun,       // the about box is shown; its OK button completes the start
        Started         // the splash is up and the first search runs; the window follows
    };

    Startup(StartupOptions options, UiDesktop& desktop, MainDialogs& dialogs, const logformat::Clock& clock,
            std::ostream& errors);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    Outcome begin();
    // Called when the start waited for the tray monitor in vain and the user was told so.
    void setGiveUpHandler(std::function<void()> giveUp);
    // The main window once it exists (after begin() answered Started, or after the first-run OK).
    frmMain* window() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ui
