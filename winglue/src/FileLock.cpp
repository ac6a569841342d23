#include "winglue/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace winglue {

namespace {

std::string waited(std::chrono::milliseconds limit) {
    if (limit.count() % 1000 != 0)
        return std::to_string(limit.count()) + " milliseconds";
    auto seconds = limit.count() / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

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

std::string userName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return "user " + std::to_string(uid);
}

FileLock::FileLock(std::filesystem::path path, std::string_view what)
    : m_path(std::move(path)), m_what(what) {
    open(AT_FDCWD, m_path.string());
}

FileLock::FileLock(int folder, const std::string& name, std::filesystem::path path, std::string_view what)
    : m_path(std::move(path)), m_what(what) {
    open(folder, name);
}

void FileLock::open(int folder, const std::string& name) {
    const std::string doing = "open the lock of " + m_what;
    // Never through a link: a lock file that is one could make the holder create, open or change
    // the mode of any file. O_NONBLOCK keeps a FIFO in its place from holding the open up; it is
    // refused below.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    m_fd = FileDescriptor(::openat(folder, name.c_str(), O_RDWR | O_CREAT | flags, 0600));
    if (m_fd.get() < 0) {
        // A lock file that is there but not ours to write (a read-only file system) is locked as
        // well through a read-only descriptor.
        int first = errno;
        m_writable = false;
        m_fd = FileDescriptor(::openat(folder, name.c_str(), O_RDONLY | flags));
        if (m_fd.get() < 0)
            throwFileError(errno == ENOENT ? first : errno, doing, m_path);
    }
    struct stat info {};
    if (::fstat(m_fd.get(), &info) != 0)
        throwFileError(errno, doing, m_path);
    if (!S_ISREG(info.st_mode)) {
        std::string reason = "Not a regular file";
        throw FileError(75,
                        RuntimeError::standardDescription(75) + ": cannot " + doing + " \"" +
                            m_path.string() + "\" (" + reason + ")",
                        m_path, reason);
    }
    // A lock file of ours that others may open (made by an older version, or by hand) is closed to
    // them from now on. Where the mode cannot be changed (a read-only file system) it stays.
    if (info.st_uid == ::geteuid() && (info.st_mode & 07777) != 0600)
        (void)::fchmod(m_fd.get(), 0600);
}

bool FileLock::tryLock() {
    while (!m_locked) {
        if (::flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0)
            m_locked = true;
        else if (errno == EWOULDBLOCK)
            return false;
        else if (errno != EINTR)
            throwFileError(errno, "lock " + m_what, m_path);
    }
    return true;
}

void FileLock::lock(std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    // flock has no time limit of its own: the lock is tried at growing intervals until it is
    // taken or the time is up.
    std::chrono::microseconds pause(100);
    std::optional<Clock::time_point> deadline;
    while (!tryLock()) {
        Clock::time_point now = Clock::now();
        if (!deadline)
            deadline = now + limit;
        if (now >= *deadline) {
            std::string reason = "held by " + holder() + "; gave up after " + waited(limit);
            throw FileError(LockHeld,
                            RuntimeError::standardDescription(LockHeld) + ": " + m_what +
                                " is in use: its lock \"" + m_path.string() + "\" is " + reason,
                            m_path, reason);
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, *deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(2));
    }
}

void FileLock::unlock() {
    if (m_locked)
        ::flock(m_fd.get(), LOCK_UN);
    m_locked = false;
}

std::string FileLock::holder() const {
    struct stat info {};
    if (::fstat(m_fd.get(), &info) != 0)
        return "another process";
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%lu", ::major(info.st_dev), ::minor(info.st_dev),
                  static_cast<unsigned long>(info.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0 EOF"; a process waiting for the lock has a line
    // of its own, marked "->" after the number.
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, pid, device;
        fields >> number >> kind;
        if (kind == "->" || !(fields >> advisory >> access >> pid >> device) || kind != "FLOCK" ||
            device != file)
            continue;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == "0")
            break;
        std::filesystem::path process = std::filesystem::path("/proc") / pid;
        std::string text = "process " + pid;
        std::string name = firstLine(process / "comm");
        if (!name.empty())
            text += " (" + name + ")";
        struct stat owner {};
        if (::stat(process.c_str(), &owner) == 0)
            text += ", run by " + userName(owner.st_uid);
        return text;
    }
    return "another process";
}

} // namespace winglue
