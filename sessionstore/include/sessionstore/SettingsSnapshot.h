#pragma once

#include "settings/LogSettings.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>

namespace sessionstore {

// The copy of the settings a log check uses; the tray loads it at start-up and by "R&efresh".
struct SettingsSnapshot : engine::LogSettings {
    std::int32_t InternetMajorVersion = 0; // 5 or more: dial lines get "-" and the connection's name
    std::string KeepLast;                  // months kept before the current one, as typed
};

// The snapshot as the settings file holds it now; InternetMajorVersion is the stored DllVersion.
SettingsSnapshot load(engine::Settings& settings);

} // namespace sessionstore
