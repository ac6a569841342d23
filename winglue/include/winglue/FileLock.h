#pragma once

// The advisory lock that processes which rewrite one file take in turns: an exclusive flock on a
// lock file beside the file (lockPathFor). The lock file is opened without following a link,
// created when it is missing, and only ever locked, never written. The lock goes with the process:
// a holder that dies releases it, so no stale lock is left.

#include "winglue/FileReplace.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace winglue {

// The lock file of a file that is replaced through replaceFile: ".<name>.lock" beside the file a
// write changes (writeTarget), so every path that links to one file shares one lock.
std::filesystem::path lockPathFor(const std::filesystem::path& file);

class FileLock {
public:
    // Opens the lock file, making it when it is missing. A lock file that cannot be opened (a
    // directory the user cannot write, a lock file of another user's that this one may not read, a
    // link, anything but a regular file) throws FileError; `what` names it to the user ("the lock
    // of the session store"). A new lock file gets `mode` less the umask.
    FileLock(std::filesystem::path path, std::string_view what, mode_t mode = 0666);
    // Locks a lock file that its owner opened by rules of its own and may keep data in (the
    // settings file's, which holds a change counter): the descriptor is taken over as it is.
    FileLock(FileDescriptor fd, std::filesystem::path path, std::string_view what);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, waiting for another holder at most `limit` (0: one try). False when the time
    // ran out; other failures throw FileError.
    bool lock(std::chrono::milliseconds limit);
    bool tryLock() { return lock(std::chrono::milliseconds(0)); }
    // Takes the lock, waiting as long as another holder keeps it; failures throw FileError.
    void lock();
    void unlock();
    bool locked() const { return m_locked; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_what;
    FileDescriptor m_fd;
    bool m_locked = false;
};

} // namespace winglue
