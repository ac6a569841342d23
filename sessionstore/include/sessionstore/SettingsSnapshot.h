#pragma once

#include "settings/LogSettings.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>

namespace sessionstore {

// The copy of the settings a log check uses; the tray loads it at start-up and by "R&efresh".
struct SettingsSnapshot : settings::LogSettings {
    std::int32_t internetMajorVersion = 0; // 5 or more: dial lines get "-" and the connection's name
    std::string keepLast;                  // months kept before the current one, as typed
};

// The snapshot as the settings file holds it now, with the Internet library's major version as
// the caller found it (the tray asks the library, the command line reads DllVersion).
SettingsSnapshot load(settings::Settings& settings, std::int32_t internetMajorVersion);

} // namespace sessionstore
