#include "winglue/FileReplace.h"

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
#include <memory>
#include <new>
#include <utility>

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

// The new files of the replacements under way, for the signal handler: a slot holds the name of
// one while it is not yet renamed. Slots are taken and given back without a lock, so that the
// handler may read them at any moment; a replacement that finds none free goes unlisted (its file,
// if the process is killed, is removed by the next writer).
constexpr int ReplacementSlots = 32;
std::atomic<const char*> g_replacements[ReplacementSlots];

int listReplacement(const char* name) {
    for (int slot = 0; slot < ReplacementSlots; ++slot) {
        const char* none = nullptr;
        if (g_replacements[slot].compare_exchange_strong(none, name))
            return slot;
    }
    return -1;
}

void unlistReplacement(int& slot) {
    if (slot >= 0)
        g_replacements[slot].store(nullptr);
    slot = -1;
}

extern "C" void removeReplacementsAndEnd(int signal) {
    int saved = errno;
    for (auto& slot : g_replacements)
        if (const char* name = slot.load())
            ::unlink(name);
    errno = saved;
    // The handler was reset to the default on entry (SA_RESETHAND): the signal, held back until
    // the handler returns, then ends the process as it would have.
    ::raise(signal);
}

constexpr int CleanedSignals[] = {SIGTERM, SIGINT};

// A new file of a writer: the file's name, a dot and the six letters or digits of mkostemp's
// unique ending (a lock file's "lock" has four).
bool isLeftoverOfWriter(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + 6 || !entry.starts_with(prefix))
        return false;
    for (char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

void removeLeftoverReplacements(const std::filesystem::path& file) {
    std::filesystem::path target = writeTarget(file);
    std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::string prefix = "." + target.filename().string() + ".";
    DIR* entries = ::opendir(dir.c_str());
    if (!entries)
        return;
    while (dirent* entry = ::readdir(entries))
        if (isLeftoverOfWriter(entry->d_name, prefix))
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
    ::closedir(entries);
}

struct RemoveReplacementsOnSignals::Saved {
    struct sigaction before[std::size(CleanedSignals)] = {};
    bool installed[std::size(CleanedSignals)] = {};
};

RemoveReplacementsOnSignals::RemoveReplacementsOnSignals() : m_saved(std::make_unique<Saved>()) {
    struct sigaction action {};
    action.sa_handler = removeReplacementsAndEnd;
    action.sa_flags = int(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(CleanedSignals); ++i) {
        if (::sigaction(CleanedSignals[i], nullptr, &m_saved->before[i]) != 0 ||
            m_saved->before[i].sa_handler == SIG_IGN)
            continue;
        m_saved->installed[i] = ::sigaction(CleanedSignals[i], &action, nullptr) == 0;
    }
}

RemoveReplacementsOnSignals::~RemoveReplacementsOnSignals() {
    for (std::size_t i = 0; i < std::size(CleanedSignals); ++i)
        if (m_saved->installed[i])
            ::sigaction(CleanedSignals[i], &m_saved->before[i], nullptr);
}

FileReplacement::FileReplacement(const std::filesystem::path& link, std::string_view what, WriteSteps* steps)
    : m_doing("write " + std::string(what)), m_path(writeTarget(link)), m_steps(steps) {
    m_dir = m_path.parent_path().empty() ? "." : m_path.parent_path();
    std::string name = ".";
    name += m_path.filename().string();
    name += ".XXXXXX";
    m_temp = (m_dir / name).string();
    m_fd = Descriptor(::mkostemp(m_temp.data(), O_CLOEXEC));
    if (m_fd.get() < 0)
        winglue::fail(errno, m_doing, m_path);
    m_slot = listReplacement(m_temp.c_str());
    try {
        step(WriteStep::Created);
        struct stat old {};
        mode_t mode = ::stat(m_path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
        if (::fchmod(m_fd.get(), mode) != 0)
            fail(errno);
    } catch (...) {
        unlistReplacement(m_slot);
        ::unlink(m_temp.c_str());
        throw;
    }
}

FileReplacement::~FileReplacement() {
    unlistReplacement(m_slot);
    if (!m_placed)
        ::unlink(m_temp.c_str());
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

void writeOutputFile(const std::filesystem::path& path, std::string_view content, std::string_view what) {
    struct stat info {};
    // What the name leads to, links followed: a name that leads nowhere yet is made.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        replaceFile(path, content, what);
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
