#include "sessionstore/SettingsSnapshot.h"

namespace sessionstore {

SettingsSnapshot load(engine::Settings& settings) {
    SettingsSnapshot snapshot;
    static_cast<engine::LogSettings&>(snapshot) = engine::loadLogSettings(settings);
    snapshot.InternetMajorVersion = settings.integer(engine::keys::DllVersion);
    snapshot.KeepLast = settings.text(engine::keys::KeepLast);
    return snapshot;
}

} // namespace sessionstore
