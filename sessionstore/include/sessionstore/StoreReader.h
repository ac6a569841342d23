#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sessionstore {

// Reads a text file line by line through one fixed buffer: LF or CR LF ends a line, and in a
// file without a single LF, CR ends a line; the line end is not part of the line, and a last line
// without a line end is still a line. Bytes are returned exactly as stored. Lines are cut the
// way sessionstore::LineReader cuts a text in memory.
class StoreReader {
public:
    // RuntimeError 53 when the file does not exist, 75 when it cannot be opened or is no regular
    // file (a FIFO, a device, a directory: winglue::FileError with the reason).
    explicit StoreReader(const std::filesystem::path& file);
    ~StoreReader();
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;

    // The next line, valid until the next call; false at the end of the file.
    bool next(std::string_view& line);
    uint64_t bytesRead() const { return m_consumed; }
    uint64_t size() const { return m_size; }

private:
    bool fill();
    // The first line end of the file from the offset `from` on (LF, or LF and CR with crEnds),
    // without moving the reading position; the file's end when there is none.
    struct LineEnd {
        uint64_t at;
        bool found;
    };
    LineEnd findLineEnd(uint64_t from, bool crEnds) const;

    int m_fd = -1;
    uint64_t m_size = 0;
    uint64_t m_consumed = 0;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_begin = 0, m_end = 0;
    std::string m_carry;
    bool m_eof = false;
    bool m_endsKnown = false; // whether the kind of line end is known
    bool m_crEnds = false;    // CR alone ends a line too
    bool m_skipLf = false;    // the line before ended at a CR
};

} // namespace sessionstore
