#pragma once

#include "LogCheck.h"
#include "logformat/DateFormat.h"
#include "sessionstore/LineClassifier.h"
#include "sessionstore/LogCheckResult.h"
#include "sessionstore/SettingsSnapshot.h"
#include "winglue/Dialup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sessionstore::detail {

// A kept line of the modem log, in log order: 24 bytes, so that the lines of a large log cost
// little beside the log itself.
struct NewLine {
    NewLine(std::string_view line, std::uint64_t stamp, bool isDial, bool isNamed)
        : text(line.data()), size(std::uint32_t(line.size())), dial(isDial), named(isNamed), key(stamp) {}
    const char* text;
    std::uint32_t size;
    bool dial;
    bool named;             // gets "-" and the connection's name
    bool duplicate = false; // a store line has its date and time
    std::uint64_t key;      // the date and time, in seconds since the start of the year 1
    std::string_view line() const { return {text, size}; }
    // The day of the key (days since the start of the year 1).
    std::uint64_t day() const { return key / 86400u; }
};

class DuplicateMarks;

// One capture of the modem log's new connect, disconnect and dial lines into the store, with the
// same outcome as comparing every new line with every store line in order:
//  1. the settings' strings are checked: one that is no pattern fails the capture;
//  2. the log's kept lines are listed (a line without a date, a time or a message is passed over
//     and counted);
//  3. the store's lines are written back, every one of them, and the new lines whose date and time
//     a store line has are marked;
//  4. the new lines follow: of two dial lines in a row the later, none of a pair that a store line
//     already has.
// A store line stays whatever the settings' strings say of it now (they may have changed since it
// was captured); one that they no longer call a dial, connect or disconnect line, or whose date
// and time cannot be read, matches no new line. With a window (the log check in one pass), the
// lines dated before it are left out as the pruning would leave them out.
class Capture {
public:
    // A null window keeps every line.
    Capture(const SettingsSnapshot& settings, const Window* window, winglue::DialupService& dialup);

    // Writes the new store to `out` as it is found and answers the counts of a capture that went
    // through. A capture that ends early throws: a Failure, or the writer's RuntimeError.
    LogCheckResult run(std::string_view store, std::string_view log, StoreOutput& out);

private:
    void checkPatterns(std::string_view store) const;
    std::vector<NewLine> keptLogLines(std::string_view log);
    void copyStore(std::string_view store, DuplicateMarks& marks, std::uint64_t earliestDay);
    void writeNewLines(const std::vector<NewLine>& fresh, DuplicateMarks& marks);

    LineClass classify(std::string_view line) const;
    // Writes a new line, unless the window leaves it out.
    void writeNewLine(std::string_view line, bool named);
    // The name of the dial-up connection that is up: asked once per capture, since a dial-up
    // service may be slow to answer (a D-Bus round trip) while a log can hold thousands of dials.
    const std::string& connectionName();

    LineClassifier m_classes;
    logformat::DateFormat m_format;
    const Window* m_window;
    winglue::DialupService& m_dialup;
    const bool m_nameDials; // new dial lines get "-" and the connection's name
    std::optional<std::string> m_connection;
    std::string_view m_log;
    StoreOutput* m_out = nullptr;
    LogCheckResult m_counts;
};

} // namespace sessionstore::detail
