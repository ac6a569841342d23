#pragma once

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "settings/Settings.h"

#include <QString>

#include <filesystem>

namespace ui {

class UiDesktop;
class MainDialogs;

// What the main window works with, handed in by the start-up code (or a test).
struct MainContext {
    settings::Settings& settings;
    UiDesktop& desktop;
    MainDialogs& dialogs;
    const logformat::Clock& clock;
    engine::LocaleConventions locale;
    std::filesystem::path programDirectory; // holds "Modem.dat"
    QString helpDirectory;                  // holds index.html
    int dllVersion = 0;
    // Duration of the tariff panel's unrolling; 0 unrolls at once.
    int unrollMilliseconds = 250;
    // How long "Modem.dat" must stay unchanged before the list is searched again.
    int storeRefreshMilliseconds = 400;

    std::filesystem::path storePath() const { return programDirectory / "Modem.dat"; }
};

} // namespace ui
