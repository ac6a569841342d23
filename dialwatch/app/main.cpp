// dialwatch: the tray monitor. It lives as an icon in the notification area, copies the modem
// log into the session store, watches the dial-up connection and can end it after a set time.
//
//   dialwatch [--dir DIR] [--help] [--version]
//
// --dir DIR keeps "Dialmeter.ini", "Modem.dat" and "~Dm.tmp" in DIR instead of the program
// directory; the main program is then started with the same option.

#include "iconbar/Iconbar.h"
#include "iconbar/SystemTrayHost.h"
#include "logformat/Calendar.h"
#include "qtdesktop/QtDesktop.h"
#include "tray/SessionStoreChecker.h"
#include "tray/TrayApp.h"
#include "tray/TrayIcons.h"
#include "tray/TrayMonitor.h"
#include "tray/Workers.h"
#include "winglue/CommandLine.h"
#include "winglue/DialupFactory.h"
#include "winglue/FileVersion.h"
#include "winglue/Ini.h"
#include "winglue/ProgramDirectory.h"
#ifdef DIALWATCH_NETWORKMANAGER
#include "winglue/NetworkManagerDialup.h"
#endif

#include <QApplication>

#include <iostream>

int main(int argc, char* argv[]) {
    const winglue::ProgramInfo program{
        "dialwatch", DIALMETER_VERSION,
        "Dialmeter's tray monitor: copies the modem log into the session store "
        "and watches the dial-up connection."};
    // --help and --version answer before the display is opened, so that they work without one.
    if (std::optional<int> status = winglue::answerInformation({argv + 1, argv + argc}, program, std::cout))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dialwatch"));
    QApplication::setApplicationVersion(QStringLiteral(DIALMETER_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(tray::trayIcon());

    const winglue::CommandLine line = qtdesktop::applicationCommandLine(program);
    if (line.action != winglue::CommandLine::Action::Run)
        return winglue::reportCommandLine(line, std::cout, std::cerr);

    const std::filesystem::path exeDir = winglue::executableDirectory();
    std::filesystem::path programDir = line.programDirectory;
    std::vector<std::string> mainArguments;
    if (!programDir.empty())
        mainArguments = {"--dir", programDir.string()};
    else
        programDir = winglue::programDirectory(exeDir);

    qtdesktop::QtDesktop desktop;
    const std::unique_ptr<winglue::InstanceLock> instance = tray::startsAlone(programDir, desktop);
    if (!instance)
        return 0;

    winglue::DialupOptions dialupOptions;
    dialupOptions.pppd = winglue::pppdOptionsFromEnvironment();
#ifdef DIALWATCH_NETWORKMANAGER
    dialupOptions.networkManager = winglue::networkManagerHooks();
#endif
    std::unique_ptr<winglue::DialupService> service = winglue::makeDialupService(programDir, dialupOptions);
    const std::int32_t version =
        winglue::FileVersion(*service).GetFileVersion(winglue::internetLibraryName)[2];
    tray::ThreadedDialup dialup(std::move(service));

    logformat::SystemClock clock;
    winglue::Ini ini;
    tray::SessionStoreChecker checker(programDir, clock, dialup.cached());
    tray::ThreadedLogCheckRunner logCheck(checker);

    iconbar::SystemTrayHost host;
    iconbar::Iconbar Tray(host);
    Tray.setObjectName(QStringLiteral("Tray"));
    Tray.setIcon1(tray::trayIcon());
    Tray.setIcon2(tray::transparentIcon());
    Tray.setToolTipIcon1(QStringLiteral("Dialmeter"));
    Tray.setToolTipIcon2(QStringLiteral("Dialmeter"));
    Tray.setInterval(800);
    Tray.setMessageHandler([&desktop](const QString& text) {
        desktop.messageBox({"", text.toStdString(), winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
    });

    tray::TrayApp windows(Tray);
    tray::DBusNotifications notifications;
    tray::TrayMonitor monitor({programDir, exeDir / "dialmeter", mainArguments, ini, desktop, clock, dialup,
                               logCheck, windows, Tray, [version](const std::string&) { return version; },
                               &notifications});
    windows.attach(monitor);
    monitor.Form_Load();
    windows.start();
    windows.noticeMissingTray(host);
    return app.exec();
}
