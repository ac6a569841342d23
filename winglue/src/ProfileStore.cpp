#include "ProfileStore.h"

#include "winglue/FileLock.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace winglue::profile {

namespace {

constexpr int64_t kLookIntervalNs = 200'000'000;

int64_t realCoarseNowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

FileIdentity identityOf(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

// Turns the writer's steps into the test hook's stages: 0 after the first part of the new file
// is written, 1 just before it is renamed into place.
class StageHook : public WriteSteps {
public:
    void reached(WriteStep step) override {
        if (!ProfileHooks::writeStage)
            return;
        if (step == WriteStep::WroteChunk && !m_wroteFirst) {
            m_wroteFirst = true;
            ProfileHooks::writeStage(0);
        } else if (step == WriteStep::Closed) {
            ProfileHooks::writeStage(1);
        }
    }

private:
    bool m_wroteFirst = false;
};

} // namespace

int64_t (*ProfileHooks::coarseNowNs)() = realCoarseNowNs;
void (*ProfileHooks::writeStage)(int) = nullptr;
std::chrono::milliseconds ProfileHooks::lockWait = std::chrono::seconds(5);

ProfileStore::~ProfileStore() {
    closeLock();
    keepOpen(-1);
}

void ProfileStore::setPath(std::string path) {
    closeLock();
    m_path = std::move(path);
    m_cached.reset();
    m_cachedId = {};
    keepOpen(-1);
    // Another file is another content: whoever derived values from the old one must look again.
    ++m_localBumps;
    m_seenId = statPath();
    m_nextLookNs = 0;
}

void ProfileStore::closeLock() {
    if (m_sharedCounter)
        ::munmap(m_sharedCounter, sizeof(uint64_t));
    m_sharedCounter = nullptr;
    m_counterWritable = false;
    m_lock.reset();
    m_lockTried = false;
}

bool ProfileStore::openLock() {
    if (m_lock)
        return true;
    m_lockTried = true;
    if (m_path.empty())
        return false;
    try {
        m_lock.emplace(lockPathFor(m_path), "the settings file");
    } catch (const RuntimeError&) {
        return false;
    }
    const int fd = m_lock->descriptor();
    const bool writable = m_lock->writable();
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return true;
    // The counter lives in the first eight bytes; growing the file is idempotent, so two
    // processes creating it at once agree.
    if (st.st_size < static_cast<off_t>(sizeof(uint64_t))) {
        if (!writable || ::ftruncate(fd, sizeof(uint64_t)) != 0)
            return true;
    }
    void* map =
        ::mmap(nullptr, sizeof(uint64_t), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
        m_sharedCounter = static_cast<uint64_t*>(map);
        m_counterWritable = writable;
    }
    return true;
}

FileIdentity ProfileStore::statPath() const {
    struct stat st {};
    if (m_path.empty() || ::stat(m_path.c_str(), &st) != 0)
        return {};
    return identityOf(st);
}

const ProfileText& ProfileStore::current() {
    if (m_cached) {
        // The file we parsed stays open, and a look at it needs no walk of its path. When it was
        // replaced (by a write of ours or an editor saving a new file) or removed, the old one
        // has no name left. A file reached through a link is looked up by name, since the link
        // may come to point elsewhere.
        struct stat st {};
        if (m_fileFd.get() >= 0 && !m_viaLink) {
            if (::fstat(m_fileFd.get(), &st) == 0 && st.st_nlink > 0 && identityOf(st) == m_cachedId)
                return *m_cached;
        } else if (statPath() == m_cachedId) {
            return *m_cached;
        }
    }
    return load();
}

void ProfileStore::keepOpen(int fd) {
    m_fileFd = FileDescriptor(fd);
}

const ProfileText& ProfileStore::load() {
    FileDescriptor file(m_path.empty() ? -1 : ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    int fd = file.get();
    FileIdentity id;
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        file = FileDescriptor();
        fd = -1;
    }
    if (fd >= 0) {
        id = identityOf(st);
        struct stat link {};
        m_viaLink = ::lstat(m_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    }
    keepOpen(file.release());
    if (m_cached && id == m_cachedId)
        return *m_cached;
    std::string bytes;
    if (id.exists) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    m_cached = std::make_unique<ProfileText>(std::move(bytes));
    m_cachedId = id;
    return *m_cached;
}

void ProfileStore::modify(const std::function<std::optional<std::string>(const ProfileText&)>& edit) {
    if (m_path.empty() || !openLock())
        return;
    // A write waits a while for another writer; a lock held longer than that (by a hung
    // process, or another user who opened it while it was still open to all) makes the write
    // fail, as one to a read-only file does, and never holds up the program.
    try {
        m_lock->lock(ProfileHooks::lockWait);
    } catch (const RuntimeError&) {
        return;
    }
    // Under the lock the file on disk is the truth: whatever the other program wrote since our
    // last read is in it, and our edit goes on top.
    const std::optional<std::string> bytes = edit(load());
    if (bytes)
        replaceFile(*bytes);
    m_lock->unlock();
}

void ProfileStore::createIfMissing() {
    modify([](const ProfileText& now) -> std::optional<std::string> {
        if (now.bytes().empty())
            return std::string();
        return std::nullopt;
    });
}

bool ProfileStore::replaceFile(const std::string& bytes) {
    const std::string target = winglue::writeTarget(m_path).string();

    // We hold the lock, so any new file of ours still lying there is from a writer that died
    // before its rename.
    removeLeftoverReplacements(m_path);

    StageHook hook;
    try {
        winglue::replaceFile(m_path, bytes, "the settings file", &hook);
    } catch (const RuntimeError&) {
        // A settings write fails silently; the old file stays as it was.
        return false;
    }

    // Keep the new file open for the cache's look at it. Nothing of ours writes it while we hold
    // the lock; a file of another size was changed by hand at once, and is read again.
    FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat written {};
    if (fd.get() < 0 || ::fstat(fd.get(), &written) != 0 ||
        written.st_size != static_cast<off_t>(bytes.size())) {
        keepOpen(-1);
        m_cached.reset();
        m_cachedId = {};
    } else {
        const FileIdentity id = identityOf(written);
        keepOpen(fd.release());
        m_viaLink = target != m_path;
        m_cached = std::make_unique<ProfileText>(bytes);
        m_cachedId = id;
        m_seenId = id;
    }
    if (m_sharedCounter && m_counterWritable)
        std::atomic_ref<uint64_t>(*m_sharedCounter).fetch_add(1, std::memory_order_acq_rel);
    else
        ++m_localBumps;
    return true;
}

uint64_t ProfileStore::generation() {
    if (!m_sharedCounter && !m_lockTried)
        openLock();
    if (m_sharedCounter) {
        const uint64_t shared = std::atomic_ref<uint64_t>(*m_sharedCounter).load(std::memory_order_acquire);
        const int64_t now = ProfileHooks::coarseNowNs();
        if (now >= m_nextLookNs) {
            m_nextLookNs = now + kLookIntervalNs;
            if (const FileIdentity id = statPath(); id != m_seenId) {
                m_seenId = id;
                ++m_localBumps;
            }
        }
        return shared + m_localBumps;
    }
    if (const FileIdentity id = statPath(); id != m_seenId) {
        m_seenId = id;
        ++m_localBumps;
    }
    return m_localBumps;
}

} // namespace winglue::profile
