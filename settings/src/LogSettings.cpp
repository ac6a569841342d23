/*
 * Gathers five texts, each read through Settings::text, into one LogSettings returned by value; an
 * empty text passes through without a default.
 */
#include "settings/LogSettings.h"

namespace settings {

LogSettings loadLogSettings(Settings& settings) {
    LogSettings log;
    log.logFile = settings.text(keys::LogFile);
    log.dateFormat = settings.text(keys::DateFormat);
    log.connectString = settings.text(keys::ConnectString);
    log.disconnectString = settings.text(keys::DisconnectString);
    log.preConnect = settings.text(keys::PreConnect);
    return log;
}

} // namespace settings
