#include "tray/Snapshot.h"

#include "tray/Numbers.h"

#include <algorithm>
#include <limits>

namespace tray {

Snapshot loadSnapshot(engine::Settings& settings, std::int32_t internetMajorVersion) {
    Snapshot snapshot;
    static_cast<engine::LogSettings&>(snapshot) = engine::loadLogSettings(settings);
    snapshot.timer = leadingWholeNumber(settings.text(engine::keys::Timer));
    snapshot.keepLast = settings.text(engine::keys::KeepLast);
    snapshot.checkConnection = std::int16_t(std::clamp<std::int32_t>(
        settings.integer(engine::keys::CheckConnection), std::numeric_limits<std::int16_t>::min(),
        std::numeric_limits<std::int16_t>::max()));
    snapshot.internetMajorVersion = internetMajorVersion;
    return snapshot;
}

} // namespace tray
