#pragma once

#include "logformat/Calendar.h"
#include "sessionstore/LogCheckResult.h"
#include "sessionstore/SettingsSnapshot.h"
#include "sessionstore/StoreLock.h"
#include "sessionstore/StoreNames.h"
#include "winglue/Dialup.h"
#include "winglue/FileReplace.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sessionstore {

// The session store "Modem.dat" in the program directory, as the tray keeps it: the capture of
// new modem-log lines and the pruning of old months. Neither throws nor shows anything: each
// answers a LogCheckResult that its caller turns into its own message.
//
// Each holds the store's lock (StoreLock: beside the file a rewrite replaces) from its read of the
// store to its rewrite, so two processes that rewrite the store take turns and neither loses the
// other's lines. A lock that cannot be taken is a failure (nothing is rewritten without it); one
// that another process holds longer than the lock wait (DefaultLockWait) is error 55
// (StoreInUse), naming the lock file. Within one process a log check never runs inside another: a call made
// while one runs (from a callback of the dial-up service, say) is refused with error 10 and changes nothing.
class SessionStore {
public:
    SessionStore(std::filesystem::path programDir, const logformat::Clock& clock,
                 winglue::DialupService& dialup);

    std::filesystem::path storePath() const { return sessionstore::storePath(m_dir); }

    // Rewrites the store as all its lines, followed by the new connect, disconnect and dial lines
    // of the modem log: a line whose date and time a store line already has is not added, and of
    // two dial lines in a row only the later is kept. With the Internet library at version 5 or
    // more a new dial line gets "-" and the name of the connection that is up. On failure the
    // store is left as it was; errors 9 and 75 are file access errors.
    //
    // A capture never removes a store line; only the pruning of old months does. A store line
    // that the ConnectString, DisconnectString and PreConnect no longer match (they were changed
    // since it was stored) stays, as does one whose date and time cannot be read; neither matches
    // a new line. A log line without a date, a time or a message is passed over: counted, the
    // first one named in the result, the other lines stored.
    LogCheckResult Get_Log_Contents(const SettingsSnapshot& settings);

    // The whole log check as the tray and the command line run it: the capture and then the
    // pruning, done in one pass over the store and the log with one rewrite. The store ends as
    // Get_Log_Contents followed by Keep_The_Last_Months leaves it, and the counts are the
    // capture's with the lines the pruning removed in linesPruned. After a failed capture the
    // pruning still runs on its own; the capture's failure is the one answered.
    LogCheckResult checkLog(const SettingsSnapshot& settings);

    // Removes the empty lines and the lines dated before the KeepLast months that precede the
    // current month. A line dated after the current month stays: a clock that is behind the store
    // never deletes history. A line whose date cannot be read stays (nothing is lost) and is
    // counted as passed over, the first one named in the result. A KeepLast of 0 or empty removes
    // nothing; so does one that is not a whole number (monthsToKeep), and the result's notice says
    // so. A store that is missing or empty is left alone. A failure before the rewrite is
    // answered; a failure of the rewrite itself is passed over (the old store is whole, the next
    // log check prunes again) and answers ok.
    LogCheckResult Keep_The_Last_Months(const SettingsSnapshot& settings);

    // How long a log check waits for another process's lock on the store.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    // Whether a log check of this store runs now.
    bool busy() const { return m_busy; }

    // Test seam: the writer calls it at each of its steps.
    void setWriteSteps(winglue::WriteSteps* steps) { m_steps = steps; }

private:
    LogCheckResult check(const SettingsSnapshot& settings, bool prune);

    std::filesystem::path m_dir;
    const logformat::Clock& m_clock;
    winglue::DialupService& m_dialup;
    winglue::WriteSteps* m_steps = nullptr;
    bool m_busy = false;
    std::chrono::milliseconds m_lockWait = DefaultLockWait;
};

// Days of a month, 28 to 31; a month outside 1 to 12 answers 1 (no caller passes one).
std::int16_t DaysInMonth(std::int16_t month, std::int16_t year);

// The most months KeepLast keeps: beyond ten thousand years every dated line is inside the window.
inline constexpr int MostMonthsKept = 120000;

// The months KeepLast asks to keep before the current one: a plain whole number (figures only,
// blanks around them allowed; empty reads 0, which keeps everything). Nothing for any other text
// ("1e2", "3.5", "-1", "+3", "3 months"): the pruning then removes nothing and says so.
std::optional<int> monthsToKeep(std::string_view keepLast);

} // namespace sessionstore
