#pragma once

// The advisory lock that processes which rewrite one file take in turns: an exclusive flock on a
// lock file beside the file (lockPathFor). Every lock of the programs is one of these, and holds
// to the same rules:
// - The lock file is opened without following a link and must be a regular file. It is made
//   0600 when missing, and one that this user owns with another mode is set to 0600: whoever can
//   open a lock file can lock it, so no other user may open ours.
// - Every wait for another holder is bounded. When the time runs out the failure names the lock
//   file, what it guards and who holds it up (the process and its user, when the system tells).
// - The lock goes with the process: a holder that dies releases it, so no stale lock is left.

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

// The error number of a wait for a lock that ran out of time ("File already open").
inline constexpr int LockHeld = 55;

// The login name of a user, "user <uid>" when the system has none.
std::string userName(uid_t uid);

class FileLock {
public:
    // Opens the lock file at `path`, making it when it is missing. `what` names the file the lock
    // guards ("the session store"): a lock file that cannot be opened (a directory the user cannot
    // write, another user's lock file, a link, anything but a regular file) throws FileError
    // "cannot open the lock of <what> "<path>"".
    FileLock(std::filesystem::path path, std::string_view what);
    // The same for the lock file `name` in the folder open at `folder`, for a caller that walked
    // to the folder by descriptors; `path` names it to the user.
    FileLock(int folder, const std::string& name, std::filesystem::path path, std::string_view what);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock if no other holder has it.
    bool tryLock();
    // Takes the lock, waiting for another holder at most `limit` (0: one try). When the time runs
    // out throws FileError LockHeld: "<what> is in use: its lock "<path>" is held by <holder>;
    // gave up after <limit>". Other failures throw FileError too.
    void lock(std::chrono::milliseconds limit);
    void unlock();
    bool locked() const { return m_locked; }
    const std::filesystem::path& path() const { return m_path; }
    // Who holds the lock now: "process 4242 (flock), run by ann", or "another process" when the
    // system does not tell.
    std::string holder() const;

    // The open lock file, for a lock that keeps data in it (the settings file's change counter),
    // and whether it was opened for writing.
    int descriptor() const { return m_fd.get(); }
    bool writable() const { return m_writable; }

private:
    void open(int folder, const std::string& name);

    std::filesystem::path m_path;
    std::string m_what;
    FileDescriptor m_fd;
    bool m_writable = true;
    bool m_locked = false;
};

} // namespace winglue
