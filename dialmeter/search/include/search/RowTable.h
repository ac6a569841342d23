#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// The eight columns of the session list, in order.
namespace col {
enum : int { Date = 0, TimeStart, TimeLong, Account, Speed, PhoneCost, IspCost, Total };
}
inline constexpr std::size_t ColumnCount = 8;

// The headers of the session list's columns.
inline constexpr std::array<std::string_view, ColumnCount> kColumnHeaders = {
    "Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"};

// The rows of a search, kept as text blocks with cell offsets: a million-line store gives
// hundreds of thousands of rows, and eight small strings per row would cost several times the
// text itself. Blocks never move once filled, so the table grows without copying. Rows are only
// appended; only the most recent row changes after it was added, so it stays in a small editable
// buffer until the next row arrives.
class RowTable {
public:
    using Cells = std::array<std::string, ColumnCount>;

    void append(Cells cells);
    // The most recent row, editable until the next append.
    Cells& last() { return m_last; }
    const Cells& last() const { return m_last; }
    bool empty() const { return size() == 0; }
    std::size_t size() const { return m_rows.size() + (m_hasLast ? 1 : 0); }
    std::string_view cell(std::size_t row, int column) const;
    // Bytes of cell text held (what the rows weigh as text).
    std::size_t textBytes() const;
    void clear();

private:
    void flushLast();

    struct StoredRow {
        uint32_t block;
        uint32_t start;
        std::array<uint32_t, ColumnCount> ends; // end of each cell within the block
    };
    static constexpr std::size_t kBlockSize = 1 << 20;

    std::vector<std::string> m_blocks;
    std::deque<StoredRow> m_rows;
    std::size_t m_textBytes = 0;
    Cells m_last;
    bool m_hasLast = false;
};

} // namespace search
