#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sessionstore {

// The whole content of a file, or nothing when it does not exist. Other failures throw
// winglue::RuntimeError with the classic number (70 permission denied, 75 path/file access
// error, ...) and a description that names the file; `what` says which file it is to the user
// ("the modem log").
std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::string_view what);

// Walks the lines of a text: a line ends at LF; a CR right before that LF, or at the very end of
// the text, belongs to the line end. A last line without a line end is still a line, and every
// other byte (NUL, lone CR, bytes that are not UTF-8) stays in the line as it is.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    bool next(std::string_view& line);
    // 1-based number of the line next() returned last.
    std::size_t number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_number = 0;
};

// The points of replaceFile a test can stop the writer at (by throwing, or by ending the process).
enum class WriteStep { Created, WroteChunk, StartedWriteBack, Closed, Renamed };
class WriteSteps {
public:
    virtual ~WriteSteps() = default;
    virtual void reached(WriteStep step) = 0;
};

// Replaces the file's content as one step: the content goes into a new file beside it, with the
// old file's permissions, which is renamed over the old one. A reader sees the old or the new
// content, never a mix or a short file; a failure at any point leaves the old file as it was and
// removes the new one (a process killed on the way may leave the new file behind, under a hidden
// name). The content is given as pieces written one after the other, so that lines go from where
// they were read straight to the file. Throws winglue::RuntimeError.
void replaceFile(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                 std::string_view what, WriteSteps* steps = nullptr);
inline void replaceFile(const std::filesystem::path& path, std::string_view content, std::string_view what,
                        WriteSteps* steps = nullptr) {
    replaceFile(path, std::span<const std::string_view>(&content, 1), what, steps);
}

} // namespace sessionstore
