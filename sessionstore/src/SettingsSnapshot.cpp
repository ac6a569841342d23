#include "sessionstore/SettingsSnapshot.h"

namespace sessionstore {

SettingsSnapshot load(engine::Settings& settings, std::int32_t internetMajorVersion) {
    SettingsSnapshot snapshot;
    static_cast<engine::LogSettings&>(snapshot) = engine::loadLogSettings(settings);
    snapshot.internetMajorVersion = internetMajorVersion;
    snapshot.keepLast = settings.text(engine::keys::KeepLast);
    return snapshot;
}

} // namespace sessionstore
