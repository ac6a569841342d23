#include "sessionstore/StoreFile.h"

#include "winglue/RuntimeError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace sessionstore {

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
    std::string standard = winglue::RuntimeError::standardDescription(number);
    std::string description = standard + ": cannot " + doing + " \"" + path.string() + "\"";
    // The system's own words, where they say more than the number's.
    if (std::string reason = std::strerror(error); reason != standard)
        description += " (" + reason + ")";
    throw winglue::RuntimeError(number, description);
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

void replaceFile(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                 std::string_view what, WriteSteps* steps) {
    std::string doing = "write " + std::string(what);
    std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string temp = (dir / name).string();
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
        // Up to 64 KiB, gathered from as many pieces as it takes, per write.
        constexpr std::size_t chunk = 1 << 16;
        std::size_t piece = 0, offset = 0;
        auto skipEmpty = [&] {
            while (piece < pieces.size() && pieces[piece].size() == offset) {
                ++piece;
                offset = 0;
            }
        };
        for (skipEmpty(); piece < pieces.size(); skipEmpty()) {
            iovec parts[1024];
            int count = 0;
            std::size_t size = 0;
            for (std::size_t p = piece, o = offset; p < pieces.size() && count < 1024 && size < chunk;
                 ++p, o = 0) {
                std::size_t take = std::min(pieces[p].size() - o, chunk - size);
                if (take > 0)
                    parts[count++] = {const_cast<char*>(pieces[p].data() + o), take};
                size += take;
            }
            ssize_t n = ::writev(fd.get(), parts, count);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno, doing, path);
            }
            for (std::size_t done = std::size_t(n); done > 0;) {
                std::size_t left = pieces[piece].size() - offset;
                if (done < left) {
                    offset += done;
                    break;
                }
                done -= left;
                ++piece;
                offset = 0;
            }
            step(WriteStep::WroteChunk);
        }
        // Start writing the new content out now, without waiting for the disk. The rename is what
        // makes the replacement safe against a process that dies or fails: readers and the next
        // run see the old file or the new one. Against a power cut, ext4 (the usual root file
        // system) writes a file's data out before a rename over another file is committed, and
        // elsewhere this narrows the window to moments. A full flush would double the time a
        // capture takes, for a file whose new lines the next capture reads from the log again.
        ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        step(WriteStep::StartedWriteBack);
        if (::close(fd.release()) != 0)
            fail(errno, doing, path);
        step(WriteStep::Closed);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            fail(errno, doing, path);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // The directory is not flushed: after a power cut the rename may be undone, which gives back
    // the old content whole, and the next capture takes the lines from the modem log again.
    step(WriteStep::Renamed);
}

} // namespace sessionstore
