#include "sessionstore/StoreLock.h"

#include "sessionstore/LogCheckResult.h"
#include "sessionstore/StoreNames.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace sessionstore {

namespace fs = std::filesystem;

namespace {

std::string waited(std::chrono::milliseconds wait) {
    if (wait.count() % 1000 != 0)
        return std::to_string(wait.count()) + " milliseconds";
    auto seconds = wait.count() / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

fs::path lockOf(const fs::path& programDir) {
    winglue::refuseOtherUsersWay(storePath(programDir), "the session store");
    return storeLockPath(programDir);
}

} // namespace

fs::path storeLockPath(const fs::path& programDir) {
    return winglue::lockPathFor(storePath(programDir));
}

StoreLock::StoreLock(const fs::path& programDir, std::chrono::milliseconds wait)
    : m_lock(lockOf(programDir), "the lock of the session store") {
    if (!m_lock.lock(wait)) {
        std::string reason = "held by another process; gave up after " + waited(wait);
        throw winglue::FileError(StoreInUse,
                                 winglue::RuntimeError::standardDescription(StoreInUse) +
                                     ": the session store is in use: its lock \"" + m_lock.path().string() +
                                     "\" is " + reason,
                                 m_lock.path(), reason);
    }
    winglue::removeLeftoverReplacements(storePath(programDir));
}

void createStoreIfMissing(const fs::path& programDir, std::chrono::milliseconds wait) {
    fs::path store = storePath(programDir);
    struct stat info {};
    if (::lstat(store.c_str(), &info) == 0)
        return;
    StoreLock lock(programDir, wait);
    winglue::FileDescriptor fd(::open(store.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0 && errno != EEXIST)
        winglue::throwFileError(errno, "create the session store", store);
}

} // namespace sessionstore
