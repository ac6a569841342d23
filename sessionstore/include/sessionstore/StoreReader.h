#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sessionstore {

// Reads a text file line by line through one fixed buffer: LF or CR LF ends a line, the line
// end is not part of the line, and a last line without a line end is still a line. Bytes are
// returned exactly as stored.
class StoreReader {
public:
    // RuntimeError 53 when the file does not exist, 75 when it cannot be opened.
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

    int m_fd = -1;
    uint64_t m_size = 0;
    uint64_t m_consumed = 0;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0, m_end = 0;
    std::string m_carry;
    bool m_eof = false;
};

} // namespace sessionstore
