#pragma once

#include "sessionstore/SettingsSnapshot.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>

namespace tray {

// The tray's copy of its settings for the whole run: the log check's settings and the tick's
// own; reloaded at start-up, by "R&efresh" and by the options dialog's OK. LimitConnection and
// DisconnectAfter are not kept: the tick reads them from the file.
struct Snapshot : sessionstore::SettingsSnapshot {
    std::int32_t timer = 0;           // seconds between log checks
    std::int16_t checkConnection = 3; // minutes between refreshes of the last-seen file
};

// The snapshot as the settings file holds it now, with the Internet library's major version as
// the tray found it. Timer is the leading number of its text rounded to a whole number, halves
// to the even one (0 when there is none); CheckConnection an integer read kept within 16 bits.
Snapshot loadSnapshot(settings::Settings& settings, std::int32_t internetMajorVersion);

} // namespace tray
