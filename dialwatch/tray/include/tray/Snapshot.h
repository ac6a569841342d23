#pragma once

#include "settings/LogSettings.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>

namespace tray {

// The tray's copy of its settings for the whole run; reloaded at start-up, by "R&efresh" and by
// the options dialog's OK. LimitConnection and DisconnectAfter are not kept: the tick reads them
// from the file.
struct Snapshot : engine::LogSettings {
    std::int32_t timer = 0;                // seconds between log checks
    std::string keepLast;                  // months kept before the current one, as typed
    std::int16_t checkConnection = 3;      // minutes between refreshes of the last-seen file
    std::int32_t internetMajorVersion = 0; // 5 or more switches the connection watch on
};

// The snapshot as the settings file holds it now, keeping `internetMajorVersion` (the version
// query's answer, not a setting). Timer is the leading number of its text rounded to a whole
// number, halves to the even one (0 when there is none); CheckConnection an integer read kept
// within 16 bits.
Snapshot loadSnapshot(engine::Settings& settings, std::int32_t internetMajorVersion);

} // namespace tray
