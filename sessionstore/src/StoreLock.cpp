#include "sessionstore/StoreLock.h"

#include "sessionstore/LogCheckResult.h"
#include "sessionstore/StoreNames.h"
#include "winglue/RuntimeError.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sessionstore {

namespace fs = std::filesystem;

static_assert(StoreInUse == winglue::LockHeld);

namespace {

[[noreturn]] void refuse(const fs::path& store, const fs::path& owned, uid_t owner) {
    std::string user = winglue::userName(owner);
    std::string reason = "\"" + owned.string() + "\" belongs to " + user + "; run it as " + user;
    throw winglue::FileError(70,
                             winglue::RuntimeError::standardDescription(70) +
                                 ": cannot write the session store \"" + store.string() +
                                 "\" as root: " + reason,
                             store, reason, EACCES);
}

// As root, every directory and link on the way to the store and the store itself must be root's:
// a user could turn their own into a link to any file, and a store that root rewrote would be
// root's afterwards, out of its user's reach.
void refuseOtherUsersStore(const fs::path& programDir) {
    if (::geteuid() != 0)
        return;
    fs::path store = storePath(programDir);
    struct stat info {};
    if (::stat(programDir.c_str(), &info) == 0 && info.st_uid != 0)
        refuse(store, programDir, info.st_uid);
    fs::path path = store;
    for (int hops = 0; hops < 40; ++hops) {
        fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
        if (::stat(dir.c_str(), &info) == 0 && info.st_uid != 0)
            refuse(store, dir, info.st_uid);
        if (::lstat(path.c_str(), &info) != 0)
            return; // missing: made by root in a directory of root's
        if (info.st_uid != 0)
            refuse(store, path, info.st_uid);
        if (!S_ISLNK(info.st_mode))
            return;
        std::error_code error;
        fs::path next = fs::read_symlink(path, error);
        if (error)
            return;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

fs::path lockOf(const fs::path& programDir) {
    refuseOtherUsersStore(programDir);
    return storeLockPath(programDir);
}

} // namespace

fs::path storeLockPath(const fs::path& programDir) {
    return winglue::lockPathFor(storePath(programDir));
}

StoreLock::StoreLock(const fs::path& programDir, std::chrono::milliseconds wait)
    : m_lock(lockOf(programDir), "the session store") {
    m_lock.lock(wait);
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
