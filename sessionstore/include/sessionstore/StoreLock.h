#pragma once

#include "winglue/FileLock.h"

#include <chrono>
#include <filesystem>

namespace sessionstore {

// How long a rewrite of the store waits for another process's rewrite before it gives up.
inline constexpr std::chrono::milliseconds DefaultLockWait = std::chrono::seconds(60);

// The store's lock file: ".Modem.dat.lock" beside the file a rewrite replaces, which is where the
// links of "Modem.dat" end; two program directories whose stores link to one file share one lock.
std::filesystem::path storeLockPath(const std::filesystem::path& programDir);

// The store's lock, held from the read of the store to its rewrite. Taking it:
// - as root, refuses (error 70) a store that another user owns: a folder on the way to the store
//   (the program directory among them), a link on the way or the store itself that is not root's
//   (winglue::refuseOtherUsersWay). Root never writes through a user's link nor leaves a user's
//   store to root; the message names the user to run as;
// - a lock file that cannot be opened is error 70 or 75 with the lock file's name: nothing is
//   rewritten without the lock;
// - waits at most `wait` for another holder, then fails with error 55 (StoreInUse) naming the lock
//   file and its holder;
// - once held, removes the new stores that writers killed on the way left behind.
// Every failure throws winglue::FileError.
class StoreLock {
public:
    StoreLock(const std::filesystem::path& programDir, std::chrono::milliseconds wait);

private:
    winglue::FileLock m_lock;
};

// Makes an empty store when there is none, under the store's lock and only if nothing (not even
// a link) has that name by then: an existing store is never truncated. Throws winglue::FileError as
// StoreLock does, or when the store cannot be made.
void createStoreIfMissing(const std::filesystem::path& programDir,
                          std::chrono::milliseconds wait = DefaultLockWait);

} // namespace sessionstore
