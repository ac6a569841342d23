#include "winglue/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace winglue {

std::filesystem::path lockPathFor(const std::filesystem::path& file) {
    std::filesystem::path target = writeTarget(file);
    // The directory as it really is, so that a message names the lock file plainly and two ways
    // to one directory give one name.
    std::error_code error;
    std::filesystem::path dir = std::filesystem::weakly_canonical(target.parent_path(), error);
    if (error || target.parent_path().empty())
        dir = target.parent_path();
    return dir / ("." + target.filename().string() + ".lock");
}

FileLock::FileLock(std::filesystem::path path, std::string_view what, mode_t mode)
    : m_path(std::move(path)), m_what(what) {
    // Never through a link: a lock file that is one could make the holder create or open any file.
    // O_NONBLOCK keeps a FIFO in its place from holding the open up; it is refused below.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    m_fd = FileDescriptor(::open(m_path.c_str(), O_RDWR | O_CREAT | flags, mode));
    if (m_fd.get() < 0) {
        // A lock file that is there but not ours to write (another user's, a read-only file
        // system) is locked as well through a read-only descriptor.
        int first = errno;
        m_fd = FileDescriptor(::open(m_path.c_str(), O_RDONLY | flags));
        if (m_fd.get() < 0)
            throwFileError(errno == ENOENT ? first : errno, "open " + m_what, m_path);
    }
    struct stat info {};
    if (::fstat(m_fd.get(), &info) != 0)
        throwFileError(errno, "open " + m_what, m_path);
    if (!S_ISREG(info.st_mode)) {
        std::string reason = "Not a regular file";
        throw FileError(75,
                        RuntimeError::standardDescription(75) + ": cannot open " + m_what + " \"" +
                            m_path.string() + "\" (" + reason + ")",
                        m_path, reason);
    }
}

FileLock::FileLock(FileDescriptor fd, std::filesystem::path path, std::string_view what)
    : m_path(std::move(path)), m_what(what), m_fd(std::move(fd)) {}

bool FileLock::lock(std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    if (m_locked)
        return true;
    // flock has no time limit of its own: the lock is tried at growing intervals until it is
    // taken or the time is up.
    std::chrono::microseconds pause(100);
    std::optional<Clock::time_point> deadline;
    while (true) {
        if (::flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throwFileError(errno, "lock " + m_what, m_path);
        if (limit <= std::chrono::milliseconds(0))
            return false;
        Clock::time_point now = Clock::now();
        if (!deadline)
            deadline = now + limit;
        if (now >= *deadline)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, *deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(2));
    }
}

void FileLock::lock() {
    if (m_locked)
        return;
    while (::flock(m_fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throwFileError(errno, "lock " + m_what, m_path);
    }
    m_locked = true;
}

void FileLock::unlock() {
    if (m_locked)
        ::flock(m_fd.get(), LOCK_UN);
    m_locked = false;
}

} // namespace winglue
