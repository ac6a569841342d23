#include "ui/Startup.h"

#include "Widgets.h"
#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/UiDesktop.h"
#include "ui/frmMain.h"

#include "search/PeriodSearch.h"
#include "settings/Settings.h"
#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include <QCoreApplication>
#include <QLockFile>

#include <fstream>
#include <ostream>

namespace ui {

namespace keys = engine::keys;

struct Startup::State {
    StartupOptions options;
    UiDesktop& desktop;
    MainDialogs& dialogs;
    const logformat::Clock& clock;
    std::ostream& errors;
    std::unique_ptr<QLockFile> lock;
    winglue::Ini ini;
    engine::Settings settings{ini};
    std::unique_ptr<MainContext> context;
    std::unique_ptr<frmMain> window;

    State(StartupOptions o, UiDesktop& d, MainDialogs& m, const logformat::Clock& c, std::ostream& e)
        : options(std::move(o)), desktop(d), dialogs(m), clock(c), errors(e) {}

    std::string iniName() const { return (options.programDirectory / "Dialmeter.ini").string(); }

    void createWindow(int dllVersion) {
        context.reset(new MainContext{settings, desktop, dialogs, clock, options.locale,
                                      options.programDirectory, options.helpDirectory, dllVersion,
                                      options.unrollMilliseconds, 30});
        window = std::make_unique<frmMain>(*context);
    }

    // After the first search: the window replaces the splash.
    void showWindowWhenSearched(std::function<void()> then) {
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

Startup::Startup(StartupOptions options, UiDesktop& desktop, MainDialogs& dialogs,
                 const logformat::Clock& clock, std::ostream& errors)
    : m_state(std::make_unique<State>(std::move(options), desktop, dialogs, clock, errors)) {}

Startup::~Startup() = default;

frmMain* Startup::window() const {
    return m_state->window.get();
}

Startup::Outcome Startup::begin() {
    State& s = *m_state;
    namespace fs = std::filesystem;
    s.lock = std::make_unique<QLockFile>(
        QString::fromStdString((s.options.programDirectory / ".dialmeter.lock").string()));
    s.lock->setStaleLockTime(0);
    if (!s.lock->tryLock(0))
        return Outcome::AlreadyRunning;

    s.ini.setIniName(s.iniName());
    int dllVersion = 0;
    try {
        dllVersion = search::readDllVersion(s.settings);
    } catch (const winglue::RuntimeError&) {
        std::string stored = s.settings.text(keys::DllVersion);
        s.errors << "dialmeter: " << s.iniName() << ": [General] DllVersion "
                 << (stored.empty() ? std::string("is missing") : "is not a number (\"" + stored + "\")")
                 << "; start dialwatch once so that it records it\n";
        return Outcome::NoDllVersion;
    }

    fs::path store = s.options.programDirectory / "Modem.dat";
    if (!fs::exists(store))
        std::ofstream{store, std::ios::binary};

    if (s.settings.lenientNumber(keys::OldUser) == 0) {
        s.dialogs.showFirstRunAbout(s.settings, [this, dllVersion] {
            State& st = *m_state;
            if (st.window)
                return;
            st.dialogs.showSplash();
            QCoreApplication::processEvents();
            st.ini.setIniName(st.iniName());
            st.createWindow(dllVersion);
            st.showWindowWhenSearched([&st] { st.settings.write(keys::OldUser, "1"); });
            st.window->cmdGo_Click();
        });
        return Outcome::FirstRun;
    }

    s.dialogs.showSplash();
    QCoreApplication::processEvents();
    s.dialogs.setSplashNotice(QStringLiteral("Wait while searching..."));
    s.createWindow(dllVersion);
    runHandler(s.desktop, [&s] {
        s.window->runStartupCommand();
        if (s.settings.text(keys::LogFile).empty()) {
            std::string chosen = s.desktop.chooseModemLog(nullptr, "Select modem:");
            s.settings.write(keys::LogFile, chosen);
        }
    });
    s.showWindowWhenSearched({});
    s.window->cmdGo_Click();
    return Outcome::Started;
}

} // namespace ui
