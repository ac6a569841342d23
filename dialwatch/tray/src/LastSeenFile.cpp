/*
 * Keeps a file with one line saying when the connection was last seen. While connected, write
 * replaces that line; recover moves a line left behind into the modem log and deletes the file.
 */
#include "tray/LastSeenFile.h"

#include "logformat/DateFormat.h"
#include "logformat/LogLine.h"
#include "winglue/RuntimeError.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace tray {

namespace fs = std::filesystem;

void LastSeenFile::write(const logformat::LocalDateTime& at, const std::string& dateFormat,
                         const std::string& disconnectString) {
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out << logformat::lastSeenLine(logformat::DateFormat(dateFormat), at, disconnectString) << "\r\n";
    // Flushing brings a failed disk write into the stream's state, where the test below sees it;
    // the destructor would swallow it.
    out.flush();
    if (!out)
        throw winglue::RuntimeError(75, winglue::RuntimeError::standardDescription(75) + " (\"" +
                                            m_path.string() + "\")");
}

void LastSeenFile::recover(const fs::path& logFile) {
    std::error_code error;
    if (!fs::exists(m_path, error))
        return;
    std::string first;
    {
        std::ifstream in(m_path, std::ios::binary);
        std::getline(in, first);
    }
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    if (!first.empty()) {
        std::string log;
        {
            std::ifstream in(logFile, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            log = text.str();
        }
        std::ofstream out(logFile, std::ios::binary | std::ios::app);
        // Without this break the recovered line would run on into an unfinished last line of the
        // log.
        if (!log.empty() && log.back() != '\n')
            out << "\r\n";
        out << first << "\r\n";
        out.flush();
        // After a failed append the file stays, so a later call can try again.
        if (!out)
            return;
    }
    fs::remove(m_path, error);
}

void LastSeenFile::remove() {
    std::error_code ignored;
    fs::remove(m_path, ignored);
}

bool LastSeenFile::minutePassed(std::int16_t checkConnection) {
    // With checkConnection 3, two calls answer false and the third true; 0 or less answers true
    // each time.
    ++m_minutes;
    if (m_minutes < checkConnection)
        return false;
    m_minutes = 0;
    return true;
}

} // namespace tray
