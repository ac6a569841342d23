#pragma once

#include "settings/Settings.h"

#include <cstdint>
#include <string>

namespace sessionstore {

// The copy of the settings a log check uses; the tray loads it at start-up and by "R&efresh".
struct SettingsSnapshot {
    std::string logFile;                   // full path of the modem log
    std::string DateFormat;                // pattern of the log's date field
    std::string ConnectString;             // start of a connect message
    std::string DisconnectString;          // start of a disconnect message
    std::string PreConnect;                // start of a dial message
    std::int32_t InternetMajorVersion = 0; // 5 or more: dial lines get "-" and the connection's name
    std::string KeepLast;                  // months kept before the current one, as typed
};

// The snapshot as the settings file holds it now; InternetMajorVersion is the stored DllVersion.
SettingsSnapshot load(engine::Settings& settings);

} // namespace sessionstore
