#pragma once

#include "sessionstore/SettingsSnapshot.h"
#include "sessionstore/StoreFile.h"
#include "sessionstore/StoreNames.h"
#include "sessionstore/TrayState.h"
#include "logformat/Calendar.h"
#include "winglue/Desktop.h"
#include "winglue/Dialup.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sessionstore {

// The session store "Modem.dat" in the program directory, as the tray keeps it: the capture of
// new modem-log lines and the pruning of old months. Neither throws; each reports its failures
// the way the tray shows them.
class SessionStore {
public:
    SessionStore(std::filesystem::path programDir, const logformat::Clock& clock,
                 winglue::DialupService& dialup, winglue::DesktopServices& desktop,
                 LogCheckHost* host = nullptr);

    std::filesystem::path storePath() const { return sessionstore::storePath(m_dir); }

    // Rewrites the store as its lines that are still connect, disconnect or dial lines, followed
    // by the new such lines of the modem log: a line whose date and time a store line already has
    // is not added, and of two dial lines in a row only the later is kept. With the Internet
    // library at version 5 or more a new dial line gets "-" and the name of the connection that is
    // up. On failure the store is left as it was, `state.Status` becomes "Error", and the message
    // titled "Dialmeter - Get_Log_Contents" is shown (not for file access errors, which the next
    // log check retries silently).
    void Get_Log_Contents(const SettingsSnapshot& settings, TrayState& state);

    // Removes the empty lines and the lines dated outside the current month and the KeepLast
    // months before it. A KeepLast of 0, empty, negative or not a number removes nothing; a
    // fraction is rounded up, so no month the user asked for is lost. A store that is missing or
    // empty is left alone.
    void Keep_The_Last_Months(const SettingsSnapshot& settings);

    // Test seam: the writer calls it at each of its steps.
    void setWriteSteps(WriteSteps* steps) { m_steps = steps; }

private:
    // The pieces of the new store; false when it is the store as it stands.
    bool capture(const SettingsSnapshot& settings, const std::optional<std::string>& store,
                 std::vector<std::string_view>& out, std::optional<std::string>& log,
                 std::vector<std::string>& names);
    void events();

    std::filesystem::path m_dir;
    const logformat::Clock& m_clock;
    winglue::DialupService& m_dialup;
    winglue::DesktopServices& m_desktop;
    LogCheckHost* m_host;
    WriteSteps* m_steps = nullptr;
    unsigned m_sinceEvents = 0;
};

// Days of a month; a month outside 1 to 12 shows "Function Error" and gives 1.
std::int16_t DaysInMonth(std::int16_t month, std::int16_t year, winglue::DesktopServices& desktop);

// The months KeepLast asks to keep before the current one: the leading decimal number of the
// text, a fraction rounded up, 0 for none or a negative number.
int monthsToKeep(std::string_view keepLast);

} // namespace sessionstore
