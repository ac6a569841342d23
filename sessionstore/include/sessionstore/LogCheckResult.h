#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace sessionstore {

// What a capture or a pruning did, or why it failed. The caller decides how to tell the user.
struct LogCheckResult {
    int error = 0;              // 0 when it went through, else the classic error number
    std::string description;    // the number's text with what failed, file and line where they apply
    std::string reason;         // the system's own words for a file error ("Is a directory")
    std::filesystem::path file; // the file the failure concerns, if any
    std::size_t line = 0;       // 1-based line of that file the failure concerns, 0 for none
    // Capture: lines of the modem log. Pruning: lines of the store.
    std::size_t linesRead = 0;
    // Capture: log lines that are dial, connect or hang-up lines under the settings' strings.
    std::size_t linesMatched = 0;
    // Capture: new lines added to the store (already stored ones are not counted).
    std::size_t linesStored = 0;
    // Lines that could not be read (no date, no time or no message) and were passed over: log
    // lines left out by the capture, store lines kept as they are by the pruning.
    std::size_t linesPassedOver = 0;
    std::size_t firstPassedOverLine = 0; // 1-based; 0 when none
    // Its first MaxPassedOverText bytes as they stand (control characters included: quote
    // them before showing the line).
    std::string firstPassedOverText;
    // Lines removed by the pruning: those dated before the kept months and the empty ones (also
    // new lines of the log check in one pass). A capture alone removes none.
    std::size_t linesPruned = 0;
    // Lines the store holds afterwards. A pruning that has nothing to do (KeepLast 0 or not a
    // whole number, a missing or empty store) does not read the store and answers 0.
    std::size_t storeLines = 0;
    // What the user is told once although the check went through (a KeepLast that is not a whole
    // number, so nothing was pruned); empty when there is nothing to tell.
    std::string notice;
    bool ok() const { return error == 0; }
};

inline constexpr std::size_t MaxPassedOverText = 200;

// The error number of a log check refused because another runs in the same process.
inline constexpr int LogCheckBusy = 10;

// The error number of a rewrite that gave up waiting for the store's lock ("File already open").
inline constexpr int StoreInUse = 55;

} // namespace sessionstore
