#pragma once

#include "logformat/Calendar.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tray {

// "~Dm.tmp": the last sign of life of the connection that is up, one disconnect line stamped
// with the time it was written. While the connection lasts it is written anew every
// CheckConnection minutes; a log check deletes it; when the tray or the machine stopped during
// the connection, the next start appends its line to the modem log as the connection's end.
class LastSeenFile {
public:
    explicit LastSeenFile(std::filesystem::path path) : m_path(std::move(path)) {}
    const std::filesystem::path& path() const { return m_path; }

    // Creates or empties the file and writes the last-seen line for `at` with CR LF;
    // RuntimeError 75 when it cannot.
    void write(const logformat::LocalDateTime& at, const std::string& dateFormat,
               const std::string& disconnectString);
    // Appends the file's first line to the end of the modem log (the log's own lines stay as they
    // are) and deletes the file. A file whose first line is empty is only deleted; while the log
    // cannot be written the file stays for the next start.
    void recover(const std::filesystem::path& logFile);
    void remove();

    // A minute of tmrLastConnect: true on the minute the file is due afresh, every
    // `checkConnection` minutes.
    bool minutePassed(std::int16_t checkConnection);
    std::int16_t HeartbeatTicks() const { return m_minutes; }

private:
    std::filesystem::path m_path;
    std::int16_t m_minutes = 0;
};

} // namespace tray
