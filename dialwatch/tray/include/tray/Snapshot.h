#pragma once

#include <cstdint>
#include <string>

namespace tray {

// The tray's copy of its settings for the whole run; reloaded at start-up, by "R&efresh" and by
// the options dialog's OK. LimitConnection and DisconnectAfter are not kept: the tick reads them
// from the file.
struct Snapshot {
    std::int32_t Timer = 0; // seconds between log checks
    std::string KeepLast;   // months kept before the current one, as typed
    std::string DateFormat;
    std::string PreConnect;
    std::string ConnectString;
    std::string DisconnectString;
    std::string logFile;                   // full path of the modem log
    std::int16_t CheckConnection = 3;      // minutes between refreshes of the last-seen file
    std::int32_t InternetMajorVersion = 0; // 5 or more switches the connection watch on
};

} // namespace tray
