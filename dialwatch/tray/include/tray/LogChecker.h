#pragma once

#include "sessionstore/LogCheckResult.h"
#include "tray/Snapshot.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tray {

// What one capture or one pruning of the session store did.
using LogCheckResult = sessionstore::LogCheckResult;

// The two halves of a log check. Both may run on a worker thread: they show nothing and touch
// nothing of the tray's windows.
class LogChecker {
public:
    virtual ~LogChecker() = default;
    // Copies the new dial, connect and disconnect lines of the modem log into "Modem.dat".
    virtual LogCheckResult capture(const Snapshot& settings) = 0;
    // Removes the lines outside the current month and the KeepLast months before it.
    virtual LogCheckResult prune(const Snapshot& settings) = 0;
};

// Runs a half of a log check and hands its result back on the tray's thread.
class LogCheckRunner {
public:
    using Done = std::function<void(const LogCheckResult&)>;
    virtual ~LogCheckRunner() = default;
    virtual void capture(const Snapshot& settings, Done done) = 0;
    virtual void prune(const Snapshot& settings, Done done) = 0;
};

// The text a user reads after the error number: the description, with the file and the system's
// reason added when the description does not name them already.
std::string describe(const LogCheckResult& result);

// The half of a log check a result comes from.
enum class LogCheckHalf { Capture, Prune };

// The title and text of the box the tray shows for a failed half of a log check.
struct LogCheckMessage {
    std::string title;
    std::string text;
};

// What the tray tells the user when a half of a log check fails, or nothing. A failed capture is
// titled "Dialmeter - Get_Log_Contents", "Error '" number "', " and the description; errors 9 and
// 75 (file access) are retried by the next log check without a word. A failed pruning is titled
// "Dialmeter - Keep_The_Last_Months", "No.: " number " - " and the description; error 55 (the
// store still held open) is pruned by the next log check without a word. A result that went
// through answers nothing.
std::optional<LogCheckMessage> failureMessage(LogCheckHalf half, const LogCheckResult& result);

} // namespace tray
