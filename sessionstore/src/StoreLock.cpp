/*
 * Guards the session store with a lock whose path is derived from the store's own path.
 * Constructing a StoreLock checks the store path, acquires the lock, then clears leftover
 * replacements; creating a missing store goes through the same sequence.
 */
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

static_assert(StoreInUse == winglue::LockHeld);

namespace {

fs::path lockOf(const fs::path& programDir) {
    // Runs from the constructor's initializer list, so this check comes before m_lock exists.
    winglue::refuseOtherUsersWay(storePath(programDir), "the session store");
    return storeLockPath(programDir);
}

} // namespace

fs::path storeLockPath(const fs::path& programDir) {
    return winglue::lockPathFor(storePath(programDir));
}

StoreLock::StoreLock(const fs::path& programDir, std::chrono::milliseconds wait)
    : m_lock(lockOf(programDir), "the session store") {
    m_lock.lock(wait);
    // Only after locking, since a replacement file might otherwise belong to a lock holder still
    // writing it.
    winglue::removeLeftoverReplacements(storePath(programDir));
}

void createStoreIfMissing(const fs::path& programDir, std::chrono::milliseconds wait) {
    fs::path store = storePath(programDir);
    struct stat info {};
    // lstat does not follow links, so even a dangling symlink counts as present and returns
    // without locking.
    if (::lstat(store.c_str(), &info) == 0)
        return;
    StoreLock lock(programDir, wait);
    winglue::FileDescriptor fd(::open(store.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    // Another process may create the store between the lstat and the lock; O_EXCL then yields
    // EEXIST, which counts as success.
    if (fd.get() < 0 && errno != EEXIST)
        winglue::throwFileError(errno, "create the session store", store);
}

} // namespace sessionstore
