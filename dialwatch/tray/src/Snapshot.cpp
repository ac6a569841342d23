/*
 * Builds the tray's snapshot by filling the shared base part from the session store's loader and
 * then adding the tray's own two settings.
 */
#include "tray/Snapshot.h"

#include "winglue/Numbers.h"

#include <algorithm>
#include <limits>

namespace tray {

Snapshot loadSnapshot(settings::Settings& settings, std::int32_t internetMajorVersion) {
    Snapshot snapshot;
    static_cast<sessionstore::SettingsSnapshot&>(snapshot) =
        sessionstore::load(settings, internetMajorVersion);
    snapshot.timer = winglue::leadingNumberRounded(settings.text(settings::keys::Timer));
    // Clamped before narrowing, so a setting of 40000 becomes 32767 instead of wrapping to -25536.
    snapshot.checkConnection = std::int16_t(std::clamp<std::int32_t>(
        settings.integer(settings::keys::CheckConnection), std::numeric_limits<std::int16_t>::min(),
        std::numeric_limits<std::int16_t>::max()));
    return snapshot;
}

} // namespace tray
