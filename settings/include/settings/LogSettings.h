#pragma once

#include "settings/Settings.h"

#include <string>

namespace settings {

// Where the modem log is and how its lines read: what the log check and the search both take
// from the settings, as they stand.
struct LogSettings {
    std::string logFile;          // full path of the modem log
    std::string dateFormat;       // pattern of the log's date field
    std::string connectString;    // start of a connect message
    std::string disconnectString; // start of a disconnect message
    std::string preConnect;       // start of a dial message
};

// The log settings as the settings file holds them now.
LogSettings loadLogSettings(Settings& settings);

} // namespace settings
