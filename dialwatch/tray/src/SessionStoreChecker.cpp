/*
 * Forwards the capture and prune halves of a log check to one store object, bound at construction
 * to the program directory, the clock and the dial-up service.
 */
#include "tray/SessionStoreChecker.h"

namespace tray {

SessionStoreChecker::SessionStoreChecker(std::filesystem::path programDir, const logformat::Clock& clock,
                                         winglue::DialupService& dialup)
    : m_store(std::move(programDir), clock, dialup) {}

LogCheckResult SessionStoreChecker::capture(const Snapshot& settings) {
    return m_store.Get_Log_Contents(settings);
}

LogCheckResult SessionStoreChecker::prune(const Snapshot& settings) {
    return m_store.Keep_The_Last_Months(settings);
}

std::int16_t DaysInMonth(std::int16_t month, std::int16_t year, winglue::DesktopServices& desktop) {
    // The box only informs: for month 13 the call below still runs once it is closed and supplies
    // the result.
    if (month < 1 || month > 12)
        desktop.messageBox({"Function Error", "Program Error, The value must be betwen 1 to 12.",
                            winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
    return sessionstore::DaysInMonth(month, year);
}

} // namespace tray
