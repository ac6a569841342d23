// dialmeter: the main program. Options: --dir DIR keeps the settings and the session store in
// DIR instead of the program directory; --help and --version.
#include "qtdesktop/QtLocale.h"
#include "ui/HelpTopics.h"
#include "ui/MainDialogs.h"
#include "ui/ProgramIcon.h"
#include "ui/Startup.h"
#include "ui/UiDesktop.h"

#include "qtdesktop/QtDesktop.h"
#include "winglue/CommandLine.h"
#include "winglue/ProgramDirectory.h"
#ifdef DIALMETER_NETWORK_MANAGER
#include "winglue/NetworkManagerDialup.h"
#endif

#include <QApplication>

#include <iostream>

// The exit status is that of the information options or of the command line report when either
// ends the run early. It is 0 when begin() finds the program already running, 1 when it finds no
// DllVersion, and otherwise what the event loop returns.
int main(int argc, char** argv) {
    const winglue::ProgramInfo program{"dialmeter", DIALMETER_VERSION,
                                       "Lists dial-up calls with what they cost and writes usage reports."};
    // --help and --version answer before the display is opened, so that they work without one.
    if (std::optional<int> status = winglue::answerInformation({argv + 1, argv + argc}, program, std::cout))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dialmeter"));
    QApplication::setApplicationVersion(QStringLiteral(DIALMETER_VERSION));
    QApplication::setWindowIcon(ui::programIcon());

    // Comes after the QApplication, which has by then taken the options Qt itself knows, such as
    // -platform, out of the arguments.
    const winglue::CommandLine line = qtdesktop::applicationCommandLine(program);
    if (line.action != winglue::CommandLine::Action::Run)
        return winglue::reportCommandLine(line, std::cout, std::cerr);

    const std::filesystem::path exeDir = winglue::executableDirectory();
    ui::StartupOptions options;
    options.programDirectory =
        line.programDirectory.empty() ? winglue::programDirectory(exeDir) : line.programDirectory;
    options.helpDirectory = ui::findHelpDirectory(ui::helpDirectoryCandidates(exeDir));
    options.locale = qtdesktop::localeConventions(QLocale::system());
    options.trayProgram = exeDir / "dialwatch";
    // The tray program gets --dir only when this program got it, so that both work in the same
    // directory.
    if (!line.programDirectory.empty())
        options.trayArguments = {"--dir", line.programDirectory.string()};

    ui::QtUiDesktop desktop;
#ifdef DIALMETER_NETWORK_MANAGER
    ui::QtMainDialogs dialogs(winglue::networkManagerHooks().connectionNames);
#else
    ui::QtMainDialogs dialogs;
#endif
    logformat::SystemClock clock;
    ui::Startup startup(options, desktop, dialogs, clock, std::cerr);
    // QCoreApplication::exit acts only on a running event loop, so this handler serves a start
    // given up after app.exec() has begun. A start that fails inside begin() is told by its
    // outcome instead.
    startup.setGiveUpHandler([] { QCoreApplication::exit(1); });
    switch (startup.begin()) {
    case ui::Startup::Outcome::AlreadyRunning:
        return 0;
    case ui::Startup::Outcome::NoDllVersion:
        return 1;
    case ui::Startup::Outcome::WaitingForTray:
    case ui::Startup::Outcome::FirstRun:
    case ui::Startup::Outcome::Started:
        break;
    }
    return app.exec();
}
