#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace sessionstore {

// What a capture or a pruning did, or why it failed. The caller decides how to tell the user.
struct LogCheckResult {
    int error = 0;               // 0 when it went through, else the classic error number
    std::string description;     // the number's text with what failed, file and line where they apply
    std::string reason;          // the system's own words for a file error ("Is a directory")
    std::filesystem::path file;  // the file the failure concerns, if any
    std::size_t line = 0;        // 1-based line of that file the failure concerns, 0 for none
    std::size_t linesRead = 0;   // lines read: of the modem log (capture), of the store (pruning)
    std::size_t linesStored = 0; // lines the store holds afterwards
    std::size_t linesPassedOver =
        0; // log lines not taken: neither connect, disconnect nor dial, or already stored
    std::size_t linesPruned = 0; // store lines removed
    bool ok() const { return error == 0; }
};

// The error number of a log check refused because another runs in the same process.
inline constexpr int LogCheckBusy = 10;

} // namespace sessionstore
