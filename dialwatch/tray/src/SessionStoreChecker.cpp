#include "tray/SessionStoreChecker.h"

#include "dialwatch/SessionStore.h"
#include "winglue/Desktop.h"
#include "winglue/RuntimeError.h"

namespace tray {

namespace {

dialwatch::SettingsSnapshot storeSettings(const Snapshot& settings) {
    dialwatch::SettingsSnapshot out;
    out.logFile = settings.logFile;
    out.DateFormat = settings.DateFormat;
    out.ConnectString = settings.ConnectString;
    out.DisconnectString = settings.DisconnectString;
    out.PreConnect = settings.PreConnect;
    out.InternetMajorVersion = settings.InternetMajorVersion;
    out.KeepLast = settings.KeepLast;
    return out;
}

// A box the store would have shown, "<prefix><number><separator><description>", as a result.
LogCheckResult fromMessage(const winglue::Message& message, std::string_view prefix,
                           std::string_view separator) {
    LogCheckResult result;
    const std::string& text = message.text;
    std::size_t end = text.find(separator, prefix.size());
    if (text.compare(0, prefix.size(), prefix) == 0 && end != std::string::npos) {
        try {
            result.error = std::stoi(text.substr(prefix.size(), end - prefix.size()));
        } catch (const std::exception&) {
            result.error = 51;
        }
        result.description = text.substr(end + separator.size());
    } else {
        result.error = 51;
        result.description = text;
    }
    if (result.error == 0)
        result.error = 51;
    return result;
}

} // namespace

SessionStoreChecker::SessionStoreChecker(std::filesystem::path programDir, const logformat::Clock& clock,
                                         winglue::DialupService& dialup)
    : m_dir(std::move(programDir)), m_clock(clock), m_dialup(dialup) {}

LogCheckResult SessionStoreChecker::capture(const Snapshot& settings) {
    winglue::RecordingDesktop quiet;
    dialwatch::SessionStore store(m_dir, m_clock, m_dialup, quiet);
    dialwatch::TrayState state;
    store.Get_Log_Contents(storeSettings(settings), state);
    if (state.Status != "Error")
        return {};
    for (const winglue::Message& message : quiet.messages)
        if (message.title == "Dialmeter - Get_Log_Contents")
            return fromMessage(message, "Error '", "', ");
    // The store passes over file access errors without a message.
    LogCheckResult result;
    result.error = 75;
    result.description = winglue::RuntimeError::standardDescription(75);
    result.file = store.storePath();
    return result;
}

LogCheckResult SessionStoreChecker::prune(const Snapshot& settings) {
    winglue::RecordingDesktop quiet;
    dialwatch::SessionStore store(m_dir, m_clock, m_dialup, quiet);
    store.Keep_The_Last_Months(storeSettings(settings));
    for (const winglue::Message& message : quiet.messages)
        if (message.title == "Dialmeter - Keep_The_Last_Months")
            return fromMessage(message, "No.: ", " - ");
    return {};
}

} // namespace tray
