#include "sessionstore/SettingsSnapshot.h"

namespace sessionstore {

SettingsSnapshot load(engine::Settings& settings) {
    namespace keys = engine::keys;
    SettingsSnapshot snapshot;
    snapshot.logFile = settings.text(keys::LogFile);
    snapshot.DateFormat = settings.text(keys::DateFormat);
    snapshot.ConnectString = settings.text(keys::ConnectString);
    snapshot.DisconnectString = settings.text(keys::DisconnectString);
    snapshot.PreConnect = settings.text(keys::PreConnect);
    snapshot.InternetMajorVersion = settings.integer(keys::DllVersion);
    snapshot.KeepLast = settings.text(keys::KeepLast);
    return snapshot;
}

} // namespace sessionstore
