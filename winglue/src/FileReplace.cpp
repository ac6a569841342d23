#include "winglue/FileReplace.h"

#include "winglue/FileLock.h"
#include "winglue/RuntimeError.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace winglue {

using Descriptor = FileDescriptor;

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    return std::exchange(m_fd, -1);
}

bool FileDescriptor::close() {
    return ::close(release()) == 0;
}

int fileErrorNumber(int error) {
    switch (error) {
    case ENOENT:
        return 53;
    case EACCES:
    case EPERM:
    case EROFS:
        return 70;
    case ENOSPC:
    case EDQUOT:
        return 61;
    case EIO:
        return 57;
    default:
        return 75;
    }
}

void throwFileError(int error, const std::string& doing, const std::filesystem::path& path) {
    int number = fileErrorNumber(error);
    std::string standard = RuntimeError::standardDescription(number);
    std::string description = standard + ": cannot " + doing + " \"" + path.string() + "\"";
    // The system's own words, where they say more than the number's.
    std::string reason = std::strerror(error);
    if (reason != standard)
        description += " (" + reason + ")";
    throw FileError(number, description, path, reason, error);
}

namespace {

[[noreturn]] void fail(int error, const std::string& doing, const std::filesystem::path& path) {
    throwFileError(error, doing, path);
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

} // namespace

std::filesystem::path writeTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    std::error_code ec;
    // A bounded walk, so that a loop of links ends (at a link, whose write then fails).
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

namespace {

[[noreturn]] void notRegular(const std::string& doing, const std::filesystem::path& path) {
    std::string reason = "Not a regular file";
    throw FileError(75,
                    RuntimeError::standardDescription(75) + ": cannot " + doing + " \"" + path.string() +
                        "\" (" + reason + ")",
                    path, reason);
}

// Opens a file for reading without waiting (a FIFO would block an ordinary open until a writer
// comes) and refuses what is not a regular file. An invalid descriptor when it does not exist.
Descriptor openRegular(const std::filesystem::path& path, const std::string& doing, struct stat& info) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return fd;
        fail(errno, doing, path);
    }
    if (::fstat(fd.get(), &info) != 0)
        fail(errno, doing, path);
    if (S_ISDIR(info.st_mode))
        fail(EISDIR, doing, path);
    if (!S_ISREG(info.st_mode))
        notRegular(doing, path);
    // Reads of a regular file never wait anyway; blocking mode keeps them ordinary.
    int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Reads the rest of the file into buffer[used...], growing it when the file grew since its size
// was taken.
template <class Grow>
std::size_t readAll(int fd, char*& buffer, std::size_t capacity, Grow grow, const std::string& doing,
                    const std::filesystem::path& path) {
    std::size_t used = 0;
    while (true) {
        if (used == capacity) {
            capacity *= 2;
            buffer = grow(capacity, used);
        }
        ssize_t n = ::read(fd, buffer + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, doing, path);
        }
        if (n == 0)
            return used;
        used += std::size_t(n);
    }
}

} // namespace

std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::string_view what) {
    std::string doing = "read " + std::string(what);
    struct stat info {};
    Descriptor fd = openRegular(path, doing, info);
    if (fd.get() < 0)
        return std::nullopt;
    std::string content;
    // The size is a hint only: the file may grow or shrink while it is read.
    content.resize(info.st_size > 0 ? std::size_t(info.st_size) + 1 : 4096);
    char* buffer = content.data();
    auto grow = [&](std::size_t size, std::size_t) {
        content.resize(size);
        return content.data();
    };
    content.resize(readAll(fd.get(), buffer, content.size(), grow, doing, path));
    return content;
}

namespace {

// Buffers from this size on are mapped on their own, in large pages where the system has them.
constexpr std::size_t MappedBuffer = std::size_t(1) << 20;
constexpr std::size_t LargePage = std::size_t(2) << 20;

} // namespace

FileBytes::FileBytes(std::size_t capacity) : m_capacity(capacity) {
    if (capacity >= MappedBuffer) {
        // Rounded up to whole large pages, so that the last one is one too.
        std::size_t length = (capacity + LargePage - 1) / LargePage * LargePage;
        void* block =
            ::mmap(nullptr, length + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        // A large page starts on its own size: the mapping is cut to start there.
        auto start = reinterpret_cast<std::uintptr_t>(block);
        std::uintptr_t aligned = (start + LargePage - 1) / LargePage * LargePage;
        if (aligned > start)
            ::munmap(block, aligned - start);
        std::size_t tail = (start + length + LargePage) - (aligned + length);
        if (tail > 0)
            ::munmap(reinterpret_cast<void*>(aligned + length), tail);
        m_data = reinterpret_cast<char*>(aligned);
        m_capacity = length;
        m_mapped = true;
#ifdef MADV_HUGEPAGE
        ::madvise(m_data, length, MADV_HUGEPAGE);
#endif
    } else if (capacity > 0) {
        m_data = new char[capacity];
    }
}

FileBytes::~FileBytes() {
    if (m_mapped && m_data)
        ::munmap(m_data, m_capacity);
    else
        delete[] m_data;
}

std::optional<FileBytes> readFileBytesIfExists(const std::filesystem::path& path, std::string_view what) {
    std::string doing = "read " + std::string(what);
    struct stat info {};
    Descriptor fd = openRegular(path, doing, info);
    if (fd.get() < 0)
        return std::nullopt;
    // The size is a hint only: the file may grow or shrink while it is read.
    FileBytes bytes(info.st_size > 0 ? std::size_t(info.st_size) + 1 : 4096);
    char* buffer = bytes.data();
    auto grow = [&](std::size_t size, std::size_t used) {
        FileBytes larger(size);
        std::memcpy(larger.data(), bytes.data(), used);
        bytes = std::move(larger);
        return bytes.data();
    };
    std::size_t used = readAll(fd.get(), buffer, bytes.capacity(), grow, doing, path);
    bytes.resize(used);
    return bytes;
}

namespace {

// The marker of the programs' new files, between the file's name and mkostemp's unique ending.
constexpr std::string_view NewFileMarker = ".dialmeter-new.";

// The new files of the replacements under way, for the signal handler: a slot holds the name of
// one while it is not yet renamed, with the process that made it (a child forked meanwhile has a
// copy of the slots, not the files). Slots are taken and given back without a lock, so that the
// handler may read them at any moment; a replacement that finds none free goes unlisted (its file,
// if the process is killed, is removed by the next writer).
constexpr int ReplacementSlots = 32;
struct Slot {
    std::atomic<const char*> name;
    std::atomic<pid_t> owner;
};
Slot g_replacements[ReplacementSlots];

constexpr int CleanedSignals[] = {SIGTERM, SIGINT};

extern "C" void removeReplacementsAndEnd(int signal) {
    int saved = errno;
    const pid_t self = ::getpid();
    for (Slot& slot : g_replacements)
        if (const char* name = slot.name.load(); name && slot.owner.load() == self)
            ::unlink(name);
    errno = saved;
    // The handler was reset to the default on entry (SA_RESETHAND): the signal, held back until
    // the handler returns, then ends the process as it would have.
    ::raise(signal);
}

// The handlers are in place while a replacement is under way, and only for a signal that would
// have ended the process: one it ignores or handles itself is left as it is.
std::mutex g_handlersMutex;
int g_underWay = 0;
struct sigaction g_before[std::size(CleanedSignals)] = {};
bool g_installed[std::size(CleanedSignals)] = {};

bool isDefault(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
}

bool isOurs(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == removeReplacementsAndEnd;
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = removeReplacementsAndEnd;
    action.sa_flags = int(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(CleanedSignals); ++i)
        g_installed[i] = ::sigaction(CleanedSignals[i], nullptr, &g_before[i]) == 0 &&
                         isDefault(g_before[i]) && ::sigaction(CleanedSignals[i], &action, nullptr) == 0;
}

void removeHandlers() {
    for (std::size_t i = 0; i < std::size(CleanedSignals); ++i) {
        struct sigaction now {};
        // A handler the program put in meanwhile stays.
        if (g_installed[i] && ::sigaction(CleanedSignals[i], nullptr, &now) == 0 && isOurs(now))
            ::sigaction(CleanedSignals[i], &g_before[i], nullptr);
        g_installed[i] = false;
    }
}

// SIGTERM and SIGINT held back from this thread while it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : CleanedSignals)
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_before;
};

// Lists a new file for the handler: its slot, or ReplacementSlots when none was free.
int listReplacement(const char* name) {
    {
        std::lock_guard lock(g_handlersMutex);
        if (g_underWay++ == 0)
            installHandlers();
    }
    for (int slot = 0; slot < ReplacementSlots; ++slot) {
        const char* none = nullptr;
        if (g_replacements[slot].name.compare_exchange_strong(none, name)) {
            g_replacements[slot].owner.store(::getpid());
            return slot;
        }
    }
    return ReplacementSlots;
}

// Takes a new file off the list, once: slot -1 is one taken off already.
void unlistReplacement(int& slot) {
    if (slot < 0)
        return;
    if (slot < ReplacementSlots) {
        g_replacements[slot].owner.store(0);
        g_replacements[slot].name.store(nullptr);
    }
    slot = -1;
    std::lock_guard lock(g_handlersMutex);
    if (--g_underWay == 0)
        removeHandlers();
}

// A new file of a writer: the file's name, the marker and the six letters or figures of
// mkostemp's unique ending.
bool isLeftoverOfWriter(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + 6 || !entry.starts_with(prefix))
        return false;
    for (char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

[[noreturn]] void refuseAsRoot(const std::filesystem::path& path, std::string_view what,
                               const std::filesystem::path& owned, uid_t owner) {
    std::string user = userName(owner);
    std::string reason = "\"" + owned.string() + "\" belongs to " + user + "; run it as " + user;
    throw FileError(70,
                    RuntimeError::standardDescription(70) + ": cannot write " + std::string(what) + " \"" +
                        path.string() + "\" as root: " + reason,
                    path, reason);
}

// Puts the names of `path` ahead of those still to walk, "" and "." left out.
void pushNames(std::deque<std::filesystem::path>& names, const std::filesystem::path& path) {
    std::vector<std::filesystem::path> ahead;
    for (const std::filesystem::path& name : path.relative_path())
        if (!name.empty() && name != ".")
            ahead.push_back(name);
    names.insert(names.begin(), ahead.begin(), ahead.end());
}

} // namespace

void removeLeftoverReplacements(const std::filesystem::path& file) {
    std::filesystem::path target = writeTarget(file);
    std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::string prefix = "." + target.filename().string() + std::string(NewFileMarker);
    DIR* entries = ::opendir(dir.c_str());
    if (!entries)
        return;
    while (dirent* entry = ::readdir(entries))
        if (isLeftoverOfWriter(entry->d_name, prefix))
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
    ::closedir(entries);
}

void refuseOtherUsersWay(const std::filesystem::path& path, std::string_view what) {
    if (::geteuid() != 0)
        return;
    std::error_code error;
    std::filesystem::path start = path.is_absolute() ? path : std::filesystem::current_path(error) / path;
    if (error)
        return;
    // The way as the system walks it: from "/" one name at a time, a link's target in its place.
    std::filesystem::path at = "/";
    struct stat info {};
    if (::lstat("/", &info) == 0 && info.st_uid != 0)
        refuseAsRoot(path, what, at, info.st_uid);
    std::deque<std::filesystem::path> names;
    pushNames(names, start);
    for (int links = 0; !names.empty();) {
        std::filesystem::path name = std::move(names.front());
        names.pop_front();
        if (name == "..") {
            at = at.parent_path();
            continue;
        }
        std::filesystem::path next = at / name;
        if (::lstat(next.c_str(), &info) != 0)
            return; // made by root in a folder of root's, or a write that fails on its own
        if (S_ISLNK(info.st_mode)) {
            if (info.st_uid != 0)
                refuseAsRoot(path, what, next, info.st_uid);
            std::filesystem::path target = std::filesystem::read_symlink(next, error);
            if (error || ++links > 40)
                return; // the write fails on its own
            if (target.is_absolute())
                at = "/";
            pushNames(names, target);
            continue;
        }
        const bool last = names.empty();
        if ((last ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode)) && info.st_uid != 0)
            refuseAsRoot(path, what, next, info.st_uid);
        if (!S_ISDIR(info.st_mode))
            return;
        at = next;
    }
}

FileReplacement::FileReplacement(const std::filesystem::path& link, std::string_view what, WriteSteps* steps)
    : m_doing("write " + std::string(what)), m_path(writeTarget(link)), m_steps(steps) {
    m_dir = m_path.parent_path().empty() ? "." : m_path.parent_path();
    std::string name = ".";
    name += m_path.filename().string();
    name += NewFileMarker;
    name += "XXXXXX";
    m_temp = (m_dir / name).string();
    {
        // A signal that comes while the new file is made waits until the handler knows it.
        SignalsHeld held;
        m_fd = Descriptor(::mkostemp(m_temp.data(), O_CLOEXEC));
        if (m_fd.get() < 0)
            winglue::fail(errno, m_doing, m_path);
        m_slot = listReplacement(m_temp.c_str());
    }
    try {
        step(WriteStep::Created);
        struct stat old {};
        mode_t mode = ::stat(m_path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
        if (::fchmod(m_fd.get(), mode) != 0)
            fail(errno);
    } catch (...) {
        ::unlink(m_temp.c_str());
        unlistReplacement(m_slot);
        throw;
    }
}

FileReplacement::~FileReplacement() {
    if (!m_placed)
        ::unlink(m_temp.c_str());
    unlistReplacement(m_slot);
}

void FileReplacement::step(WriteStep reached) {
    if (m_steps)
        m_steps->reached(reached);
}

void FileReplacement::fail(int error) {
    winglue::fail(error, m_doing, m_path);
}

void FileReplacement::write(std::span<const std::string_view> pieces) {
    // Up to 64 KiB, gathered from as many pieces as it takes, per write.
    constexpr std::size_t chunk = 1 << 16;
    std::size_t piece = 0, offset = 0;
    auto skipEmpty = [&] {
        while (piece < pieces.size() && pieces[piece].size() == offset) {
            ++piece;
            offset = 0;
        }
    };
    for (skipEmpty(); piece < pieces.size(); skipEmpty()) {
        iovec parts[1024];
        int count = 0;
        std::size_t size = 0;
        for (std::size_t p = piece, o = offset; p < pieces.size() && count < 1024 && size < chunk;
             ++p, o = 0) {
            std::size_t take = std::min(pieces[p].size() - o, chunk - size);
            if (take > 0)
                parts[count++] = {const_cast<char*>(pieces[p].data() + o), take};
            size += take;
        }
        ssize_t n = ::writev(m_fd.get(), parts, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        for (std::size_t done = std::size_t(n); done > 0;) {
            std::size_t left = pieces[piece].size() - offset;
            if (done < left) {
                offset += done;
                break;
            }
            done -= left;
            ++piece;
            offset = 0;
        }
        step(WriteStep::WroteChunk);
    }
}

void FileReplacement::commit() {
    // The data is on disk before the rename, so that after a power cut the file holds the old
    // content or the new, never a new name over missing data.
    while (::fdatasync(m_fd.get()) != 0)
        if (errno != EINTR)
            fail(errno);
    step(WriteStep::StartedWriteBack);
    if (!m_fd.close())
        fail(errno);
    step(WriteStep::Closed);
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0)
        fail(errno);
    m_placed = true;
    unlistReplacement(m_slot);
    // And the rename itself is on disk before the caller goes on.
    if (Descriptor dirFd(::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dirFd.get() >= 0)
        ::fsync(dirFd.get());
    step(WriteStep::Renamed);
}

void replaceFile(const std::filesystem::path& link, std::span<const std::string_view> pieces,
                 std::string_view what, WriteSteps* steps) {
    FileReplacement replacement(link, what, steps);
    replacement.write(pieces);
    replacement.commit();
}

void writeOutputFile(const std::filesystem::path& path, std::string_view content, std::string_view what,
                     WriteSteps* steps) {
    refuseOtherUsersWay(path, what);
    struct stat info {};
    // What the name leads to, links followed: a name that leads nowhere yet is made.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        replaceFile(path, content, what, steps);
        return;
    }
    const std::string doing = "write " + std::string(what);
    if (S_ISDIR(info.st_mode))
        fail(EISDIR, doing, path);
    if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode))
        notRegular(doing, path);
    Descriptor fd;
    do
        fd = Descriptor(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    while (fd.get() < 0 && errno == EINTR);
    if (fd.get() < 0)
        fail(errno, doing, path);
    while (!content.empty()) {
        ssize_t n = ::write(fd.get(), content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, doing, path);
        }
        content.remove_prefix(std::size_t(n));
    }
    if (!fd.close() && errno != EINTR)
        fail(errno, doing, path);
}

} // namespace winglue
