#include "sessionstore/StoreReader.h"

#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace sessionstore {

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
}

StoreReader::StoreReader(const std::filesystem::path& file)
    : m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
    // Opened without waiting: a FIFO put in the store's place would block an ordinary open.
    m_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        int code = errno == ENOENT ? 53 : 75;
        throw winglue::RuntimeError(code,
                                    winglue::RuntimeError::standardDescription(code) + ": " + file.string());
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::string reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        ::close(m_fd);
        m_fd = -1;
        throw winglue::FileError(
            75, winglue::RuntimeError::standardDescription(75) + ": " + file.string() + " (" + reason + ")",
            file, reason);
    }
    m_size = uint64_t(info.st_size);
    int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
}

StoreReader::~StoreReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool StoreReader::fill() {
    if (m_eof)
        return false;
    ssize_t count;
    do
        count = ::read(m_fd, m_buffer.get(), kBufferSize);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        throw winglue::RuntimeError(75, std::string("Path/File access error: ") + std::strerror(errno));
    if (count == 0) {
        m_eof = true;
        return false;
    }
    m_begin = 0;
    m_end = std::size_t(count);
    return true;
}

StoreReader::LineEnd StoreReader::findLineEnd(uint64_t from, bool crEnds) const {
    constexpr std::size_t chunk = 64 * 1024;
    auto bytes = std::make_unique_for_overwrite<char[]>(chunk);
    for (;;) {
        ssize_t count = ::pread(m_fd, bytes.get(), chunk, off_t(from));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return {from, false};
        const char* begin = bytes.get();
        const char* end = begin + count;
        const char* found = crEnds ? std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; })
                                   : static_cast<const char*>(std::memchr(begin, '\n', std::size_t(count)));
        if (found != nullptr && found != end)
            return {from + uint64_t(found - begin), true};
        from += uint64_t(count);
    }
}

bool StoreReader::next(std::string_view& line) {
    // A line much longer than the buffer gives its room back once it is read.
    if (m_carry.capacity() > 4 * kBufferSize)
        std::string().swap(m_carry);
    m_carry.clear();
    bool carried = false;
    for (;;) {
        if (m_begin == m_end && !fill()) {
            if (!carried)
                return false;
            line = m_carry; // a last line without a line end
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            return true;
        }
        const char* start = m_buffer.get() + m_begin;
        if (m_skipLf) {
            // The LF of a CR LF whose CR ended the line before.
            m_skipLf = false;
            if (*start == '\n') {
                ++m_begin;
                ++m_consumed;
                continue;
            }
        }
        // A store whose lines end at CR alone has no LF anywhere: decided once, from the first
        // buffer, and only when that holds no LF from the bytes after it.
        if (!m_endsKnown) {
            m_endsKnown = true;
            std::size_t left = m_end - m_begin;
            m_crEnds =
                std::memchr(start, '\n', left) == nullptr && !findLineEnd(m_consumed + left, false).found;
        }
        std::size_t left = m_end - m_begin;
        const char* found = nullptr;
        if (m_crEnds)
            found = std::find_if(start, start + left, [](char c) { return c == '\n' || c == '\r'; });
        else
            found = static_cast<const char*>(std::memchr(start, '\n', left));
        if (found == nullptr || found == start + left) {
            // A line that goes on beyond the next buffer too: its length is found first, so that
            // it is held once, not in a string that doubles as it grows.
            if (carried)
                m_carry.reserve(
                    m_carry.size() + left +
                    std::size_t(findLineEnd(m_consumed + left, m_crEnds).at - (m_consumed + left)));
            m_carry.append(start, left);
            m_consumed += left;
            m_begin = m_end;
            carried = true;
            continue;
        }
        std::size_t length = std::size_t(found - start);
        m_begin += length + 1;
        m_consumed += length + 1;
        if (*found == '\r')
            m_skipLf = true;
        if (carried) {
            m_carry.append(start, length);
            line = m_carry;
        } else {
            line = std::string_view(start, length);
        }
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }
}

} // namespace sessionstore
