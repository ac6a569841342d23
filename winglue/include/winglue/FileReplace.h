#pragma once

// How every file of the programs is read and replaced ("Modem.dat", "Dialmeter.ini", the report,
// the files of the Linux back ends):
// - A file is replaced as one step: the new content goes into a hidden file beside it, which is
//   renamed over the old one. A reader sees the old content or the new, never a mix or a short
//   file; a failure at any point leaves the old file as it was and removes the new one.
// - The new file gets the old file's permissions; a file made for the first time gets 0644 less
//   the umask.
// - A path that is a symbolic link is written through to the file it points at; the link stays.
// - Only a regular file is ever replaced. An output the user names (writeOutputFile) may also be a
//   FIFO, a terminal or another character device (/dev/null, /dev/stdout): it is written straight
//   into, as a shell's redirection does, and stays what it was.
// - The data is on disk before the rename, and the directory after it, so a power cut leaves the
//   old content or the new.
// - Errors are the classic numbers of fileErrorNumber, with a description that names the file
//   and, where they say more, the system's own words.
// - The new file is named ".<name>.dialmeter-new.XXXXXX" (six letters or figures): the marker
//   tells the programs' new files apart from anything else beside the file, which is never
//   touched. The new file of a process that died before its rename stays behind; the next writer
//   that holds the file's lock removes it (removeLeftoverReplacements).
// - A process that ends by SIGTERM or SIGINT while a replacement is under way removes its new
//   files first, then ends by the signal as it would have. A signal the process ignores or
//   handles itself is left to it.
// - As root, an output the user names and the session store are written only along root's own
//   folders and links (refuseOtherUsersWay).

#include "winglue/RuntimeError.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace winglue {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release();
    // Closes now; false (errno set) when the close failed.
    bool close();

private:
    int m_fd;
};

// A file error: the RuntimeError the user is shown, with the file, the system's own words and
// its error code (errno), from which a caller whose documented numbers differ makes its own.
class FileError : public RuntimeError {
public:
    FileError(int number, std::string description, std::filesystem::path file, std::string reason,
              int systemError = 0)
        : RuntimeError(number, std::move(description)), m_file(std::move(file)), m_reason(std::move(reason)),
          m_systemError(systemError) {}
    const std::filesystem::path& file() const noexcept { return m_file; }
    const std::string& reason() const noexcept { return m_reason; }
    int systemError() const noexcept { return m_systemError; }

private:
    std::filesystem::path m_file;
    std::string m_reason;
    int m_systemError;
};

// The classic error number of a system error: 53 file not found, 70 permission denied (EACCES,
// EPERM, EROFS), 61 disk full (ENOSPC, EDQUOT), 57 device I/O error, 75 path/file access error
// for the rest.
int fileErrorNumber(int error);

// Throws FileError with fileErrorNumber(error) and a description "<number's text>:
// cannot <doing> "<path>"", followed by the system's words in brackets when they say more.
[[noreturn]] void throwFileError(int error, const std::string& doing, const std::filesystem::path& path);

// The file a write to `path` changes: the end of its chain of symbolic links, `path` itself when
// it is none.
std::filesystem::path writeTarget(const std::filesystem::path& path);

// The whole content of a file, or nothing when it does not exist. Other failures throw
// winglue::RuntimeError; `what` names the file to the user ("the modem log").
// A FIFO, a device or anything else that is not a regular file (or a link to one) is refused
// with error 75 and the reason "Not a regular file"; the open never waits for a writer.
std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::string_view what);

// The bytes of a whole file in a buffer that is filled by the reads alone (never cleared first).
// A large buffer is memory of its own, in large pages where the system has them, so that filling
// it costs few page faults.
class FileBytes {
public:
    FileBytes() = default;
    // A buffer of `capacity` bytes, none of them read yet.
    explicit FileBytes(std::size_t capacity);
    ~FileBytes();
    FileBytes(FileBytes&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)),
          m_size(std::exchange(other.m_size, 0)), m_mapped(other.m_mapped) {}
    FileBytes& operator=(FileBytes&& other) noexcept {
        FileBytes old(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = other.m_mapped;
        return *this;
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::string_view view() const { return {m_data, m_size}; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    char* data() { return m_data; }
    std::size_t capacity() const { return m_capacity; }
    // How many of the bytes hold the file.
    void resize(std::size_t size) { m_size = size; }

private:
    char* m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    bool m_mapped = false;
};

// readFileIfExists into a FileBytes: the file is read once, with no copy and no cleared buffer.
std::optional<FileBytes> readFileBytesIfExists(const std::filesystem::path& path, std::string_view what);

// The points of replaceFile a test can stop the writer at (by throwing, or by ending the process).
enum class WriteStep { Created, WroteChunk, StartedWriteBack, Closed, Renamed };
class WriteSteps {
public:
    virtual ~WriteSteps() = default;
    virtual void reached(WriteStep step) = 0;
};

// A replacement of a file's content under the policy above, written as it is made: the new file
// is created beside the old one at construction, filled by write(), and put in place by commit().
// A replacement dropped without its commit (a failure on the way) removes the new file and leaves
// the old one as it was. Every step throws winglue::RuntimeError. A process killed on the way may
// leave the new file behind, under a hidden name.
class FileReplacement {
public:
    FileReplacement(const std::filesystem::path& path, std::string_view what, WriteSteps* steps = nullptr);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Appends the pieces one after the other, up to 64 KiB per write.
    void write(std::span<const std::string_view> pieces);
    void write(std::string_view data) { write(std::span<const std::string_view>(&data, 1)); }
    // The data on disk, the new file in place of the old, and the rename on disk.
    void commit();

private:
    void step(WriteStep reached);
    [[noreturn]] void fail(int error);

    std::string m_doing;
    std::filesystem::path m_path;
    std::filesystem::path m_dir;
    std::string m_temp;
    FileDescriptor m_fd;
    WriteSteps* m_steps;
    bool m_placed = false;
    int m_slot = -1; // where the signal handler finds m_temp
};

// Replaces the file's content under the policy above. The content is given as pieces written one
// after the other, so that lines go from where they were read straight to the file. Throws
// winglue::RuntimeError. A process killed on the way may leave the new file behind, under a
// hidden name.
void replaceFile(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                 std::string_view what, WriteSteps* steps = nullptr);
inline void replaceFile(const std::filesystem::path& path, std::string_view content, std::string_view what,
                        WriteSteps* steps = nullptr) {
    replaceFile(path, std::span<const std::string_view>(&content, 1), what, steps);
}

// Writes an output the user named (a saved report): a regular file, or a name that does not exist
// yet, is replaced as replaceFile does; a FIFO (waiting for its reader, as a shell's redirection
// does), a terminal or another character device is written straight into. A directory, a block
// device or a socket is refused (error 75, the reason "Not a regular file" for the last two), and
// so is, as root, a way through another user's folder or link (refuseOtherUsersWay).
// Throws winglue::FileError; `steps` lets a test stop the replacement.
void writeOutputFile(const std::filesystem::path& path, std::string_view content, std::string_view what,
                     WriteSteps* steps = nullptr);

// As root, refuses to write `path` unless every folder on the way to it, every link on the way and
// the file itself, when it is a regular file that a write would replace, are root's: another user
// could turn their folder or link into a way to any file, and a file of theirs that root replaced
// would be root's afterwards, out of their reach. A character device or a FIFO at the end (the
// terminal of the user who ran sudo) is written into, never replaced, and may be anyone's.
// The refusal is FileError 70 "cannot write <what> "<path>" as root: "<owned>" belongs to <user>;
// run it as <user>" (its reason is the part after the colon; no system error). For any other user
// it does nothing.
void refuseOtherUsersWay(const std::filesystem::path& path, std::string_view what);

// Removes the new files that replacements of `file` (of its writeTarget) left behind when their
// process died before the rename: only names with the marker, never another program's or the
// user's files of a like shape. Only for a caller that holds the file's lock (lockPathFor), so
// that no living writer's new file is taken for one.
void removeLeftoverReplacements(const std::filesystem::path& file);

} // namespace winglue
