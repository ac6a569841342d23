#include "dialwatch/StoreFile.h"

#include "winglue/RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace dialwatch {

namespace {

int errorNumber(int error) {
    switch (error) {
    case ENOENT:
        return 53;
    case EACCES:
    case EPERM:
    case EROFS:
        return 70;
    case ENOSPC:
    case EDQUOT:
        return 61;
    case EIO:
        return 57;
    default:
        return 75;
    }
}

[[noreturn]] void fail(int error, const std::string& doing, const std::filesystem::path& path) {
    int number = errorNumber(error);
    throw winglue::RuntimeError(number, winglue::RuntimeError::standardDescription(number) + ": cannot " +
                                            doing + " \"" + path.string() + "\" (" + std::strerror(error) +
                                            ")");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::string_view what) {
    std::string doing = "read " + std::string(what);
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(errno, doing, path);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        fail(errno, doing, path);
    if (S_ISDIR(info.st_mode))
        fail(EISDIR, doing, path);
    std::string content;
    // The size is a hint only: the file may grow or shrink while it is read.
    content.resize(info.st_size > 0 ? std::size_t(info.st_size) + 1 : 4096);
    std::size_t used = 0;
    while (true) {
        if (used == content.size())
            content.resize(content.size() * 2);
        ssize_t n = ::read(fd.get(), content.data() + used, content.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, doing, path);
        }
        if (n == 0)
            break;
        used += std::size_t(n);
    }
    content.resize(used);
    return content;
}

bool LineReader::next(std::string_view& line) {
    if (m_pos >= m_text.size())
        return false;
    std::size_t end = m_text.find('\n', m_pos);
    std::size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
    if (end == std::string_view::npos)
        end = m_text.size();
    line = m_text.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    m_pos = next;
    ++m_number;
    return true;
}

void replaceFile(const std::filesystem::path& path, std::string_view content, std::string_view what,
                 WriteSteps* steps) {
    std::string doing = "write " + std::string(what);
    std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        fail(errno, doing, path);
    auto step = [&](WriteStep reached) {
        if (steps)
            steps->reached(reached);
    };
    try {
        step(WriteStep::Created);
        struct stat old {};
        mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        if (::fchmod(fd.get(), mode) != 0)
            fail(errno, doing, path);
        constexpr std::size_t chunk = 1 << 16;
        std::size_t written = 0;
        while (written < content.size()) {
            std::size_t size = std::min(chunk, content.size() - written);
            ssize_t n = ::write(fd.get(), content.data() + written, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno, doing, path);
            }
            written += std::size_t(n);
            step(WriteStep::WroteChunk);
        }
        if (::fdatasync(fd.get()) != 0)
            fail(errno, doing, path);
        step(WriteStep::Synced);
        if (::close(fd.release()) != 0)
            fail(errno, doing, path);
        step(WriteStep::Closed);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            fail(errno, doing, path);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    step(WriteStep::Renamed);
    // Make the rename itself last across a power cut; the content is already safe either way.
    Descriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0)
        ::fsync(dirFd.get());
}

} // namespace dialwatch
