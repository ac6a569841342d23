#pragma once

#include "ProfileText.h"
#include "winglue/FileLock.h"
#include "winglue/FileReplace.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace winglue::profile {

// What identifies one content of the file on disk. Every write of ours renames a new file into
// place, so the inode alone changes with each of them; size and nanosecond mtime catch edits made
// in place by other tools.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Seams for tests: the coarse clock that paces the look at the file in generation(), a hook
// called while a write is under way (stage 0 after the first part of the new file is written,
// 1 before it is renamed into place), and how long a write waits for another holder of the lock.
struct ProfileHooks {
    static int64_t (*coarseNowNs)();
    static void (*writeStage)(int stage);
    static std::chrono::milliseconds lockWait;
};

// The settings file behind one Ini: a cached parsed image, and writes that replace the file
// whole under an advisory lock shared by every process that uses the same file.
class ProfileStore {
public:
    ProfileStore() = default;
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    void setPath(std::string path);
    const std::string& path() const { return m_path; }

    // The current content, parsed again only when the file changed since the last look.
    const ProfileText& current();

    // Read-modify-write under the lock: edit gets the file as it is now and returns the new
    // bytes, or nullopt to leave the file alone. Fails silently when the file or its directory
    // cannot be written, leaving the old file in place.
    void modify(const std::function<std::optional<std::string>(const ProfileText&)>& edit);

    // Creates the file empty when it does not exist (under the lock, so a racing writer's
    // content is never replaced).
    void createIfMissing();

    uint64_t generation();

private:
    bool openLock();
    void closeLock();
    FileIdentity statPath() const;
    const ProfileText& load();
    void keepOpen(int fd);
    bool replaceFile(const std::string& bytes);

    std::string m_path;
    FileIdentity m_cachedId;
    std::unique_ptr<ProfileText> m_cached;
    FileDescriptor m_fileFd; // the file m_cached was read from
    bool m_viaLink = false;  // m_path is a symbolic link

    std::optional<FileLock> m_lock;
    uint64_t* m_sharedCounter = nullptr; // mapped from the lock file
    bool m_counterWritable = false;
    bool m_lockTried = false;

    uint64_t m_localBumps = 0;
    FileIdentity m_seenId;
    int64_t m_nextLookNs = 0;
};

} // namespace winglue::profile
