/*
 * Gathers the settings of a log check into one value, with KeepLast left as text so that a notice
 * can quote it.
 */
#include "sessionstore/SettingsSnapshot.h"

namespace sessionstore {

SettingsSnapshot load(settings::Settings& settings, std::int32_t internetMajorVersion) {
    SettingsSnapshot snapshot;
    static_cast<settings::LogSettings&>(snapshot) = settings::loadLogSettings(settings);
    snapshot.internetMajorVersion = internetMajorVersion;
    snapshot.keepLast = settings.text(settings::keys::KeepLast);
    return snapshot;
}

} // namespace sessionstore
