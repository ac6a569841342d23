#pragma once

#include "logformat/Calendar.h"
#include "tray/LogChecker.h"
#include "winglue/Dialup.h"

#include <filesystem>

namespace tray {

// The log check over the session store library. The store reports its failures as message
// boxes of its own today; they are caught here and turned into results, so nothing is shown
// from the worker thread.
class SessionStoreChecker : public LogChecker {
public:
    // dialup answers the name of the connection that is up when a dial line is captured; it is
    // asked from the thread the check runs on.
    SessionStoreChecker(std::filesystem::path programDir, const logformat::Clock& clock,
                        winglue::DialupService& dialup);

    LogCheckResult capture(const Snapshot& settings) override;
    LogCheckResult prune(const Snapshot& settings) override;

private:
    std::filesystem::path m_dir;
    const logformat::Clock& m_clock;
    winglue::DialupService& m_dialup;
};

} // namespace tray
