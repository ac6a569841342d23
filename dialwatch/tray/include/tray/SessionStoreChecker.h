#pragma once

#include "logformat/Calendar.h"
#include "sessionstore/SessionStore.h"
#include "tray/LogChecker.h"
#include "winglue/Desktop.h"
#include "winglue/Dialup.h"

#include <cstdint>
#include <filesystem>

namespace tray {

// The log check over the session store: capture and pruning answer the store's own results,
// which the tray turns into its boxes on its own thread.
class SessionStoreChecker : public LogChecker {
public:
    // dialup answers the name of the connection that is up when a dial line is captured; it is
    // asked from the thread the check runs on.
    SessionStoreChecker(std::filesystem::path programDir, const logformat::Clock& clock,
                        winglue::DialupService& dialup);

    LogCheckResult capture(const Snapshot& settings) override;
    LogCheckResult prune(const Snapshot& settings) override;

private:
    sessionstore::SessionStore m_store;
};

// Days of a month, 28 to 31. A month outside 1 to 12 is a fault of the program: it is shown in a
// "Function Error" box and answers 1.
std::int16_t DaysInMonth(std::int16_t month, std::int16_t year, winglue::DesktopServices& desktop);

} // namespace tray
