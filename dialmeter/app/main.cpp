// dialmeter: the main program. Options: --dir DIR keeps the settings and the session store in
// DIR instead of the program directory.
#include "ui/MainDialogs.h"
#include "ui/QtLocale.h"
#include "ui/Startup.h"
#include "ui/UiDesktop.h"

#include "winglue/ProgramDirectory.h"
#ifdef DIALMETER_NETWORK_MANAGER
#include "winglue/NetworkManagerDialup.h"
#endif

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dialmeter"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("dialmeter"), QIcon::fromTheme(QStringLiteral("modem"))));

    std::filesystem::path exeDir = winglue::executableDirectory();
    std::filesystem::path programDir;
    QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--dir") && i + 1 < arguments.size()) {
            programDir = std::filesystem::absolute(arguments[++i].toStdString());
        } else if (arguments[i].startsWith(QLatin1String("--dir="))) {
            programDir = std::filesystem::absolute(arguments[i].mid(6).toStdString());
        } else {
            std::cerr << "dialmeter: unknown option " << arguments[i].toStdString() << " (use --dir DIR)\n";
            return 2;
        }
    }
    if (programDir.empty())
        programDir = winglue::programDirectory(exeDir);
    if (!std::filesystem::is_directory(programDir)) {
        std::cerr << "dialmeter: " << programDir.string() << " is not a directory\n";
        return 2;
    }

    ui::StartupOptions options;
    options.programDirectory = programDir;
    options.helpDirectory =
        QDir::cleanPath(QString::fromStdString((exeDir / "../share/dialmeter/help").string()));
    options.locale = ui::localeConventions(QLocale::system());

    ui::QtUiDesktop desktop;
#ifdef DIALMETER_NETWORK_MANAGER
    ui::QtMainDialogs dialogs(winglue::networkManagerHooks().connectionNames);
#else
    ui::QtMainDialogs dialogs;
#endif
    logformat::SystemClock clock;
    ui::Startup startup(options, desktop, dialogs, clock, std::cerr);
    switch (startup.begin()) {
    case ui::Startup::Outcome::AlreadyRunning:
        return 0;
    case ui::Startup::Outcome::NoDllVersion:
        return 1;
    case ui::Startup::Outcome::FirstRun:
    case ui::Startup::Outcome::Started:
        break;
    }
    return app.exec();
}
