#include "sessionstore/StoreReader.h"

#include "winglue/RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sessionstore {

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
}

StoreReader::StoreReader(const std::filesystem::path& file) : m_buffer(kBufferSize) {
    m_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        int code = errno == ENOENT ? 53 : 75;
        throw winglue::RuntimeError(code,
                                    winglue::RuntimeError::standardDescription(code) + ": " + file.string());
    }
    struct stat info {};
    if (::fstat(m_fd, &info) == 0)
        m_size = uint64_t(info.st_size);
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
        count = ::read(m_fd, m_buffer.data(), m_buffer.size());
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

bool StoreReader::next(std::string_view& line) {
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
        const char* start = m_buffer.data() + m_begin;
        const void* newline = std::memchr(start, '\n', m_end - m_begin);
        if (newline == nullptr) {
            m_carry.append(start, m_end - m_begin);
            m_consumed += m_end - m_begin;
            m_begin = m_end;
            carried = true;
            continue;
        }
        std::size_t length = std::size_t(static_cast<const char*>(newline) - start);
        m_begin += length + 1;
        m_consumed += length + 1;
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
