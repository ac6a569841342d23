#include "search/RowTable.h"

#include <algorithm>

namespace search {

void RowTable::append(Cells cells) {
    flushLast();
    m_last = std::move(cells);
    m_hasLast = true;
}

void RowTable::flushLast() {
    if (!m_hasLast)
        return;
    std::size_t length = 0;
    for (const std::string& text : m_last)
        length += text.size();
    if (m_blocks.empty() || m_blocks.back().size() + length > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockSize, length));
    }
    std::string& block = m_blocks.back();
    StoredRow row{uint32_t(m_blocks.size() - 1), uint32_t(block.size()), {}};
    for (std::size_t column = 0; column < ColumnCount; ++column) {
        block += m_last[column];
        row.ends[column] = uint32_t(block.size());
        m_last[column].clear();
    }
    m_rows.push_back(row);
    m_textBytes += length;
    m_hasLast = false;
}

std::string_view RowTable::cell(std::size_t row, int column) const {
    if (row >= m_rows.size())
        return m_last[std::size_t(column)];
    const StoredRow& stored = m_rows[row];
    uint32_t begin = column == 0 ? stored.start : stored.ends[std::size_t(column) - 1];
    return std::string_view(m_blocks[stored.block]).substr(begin, stored.ends[std::size_t(column)] - begin);
}

std::size_t RowTable::textBytes() const {
    std::size_t bytes = m_textBytes;
    if (m_hasLast)
        for (const std::string& text : m_last)
            bytes += text.size();
    return bytes;
}

void RowTable::clear() {
    m_blocks.clear();
    m_rows.clear();
    m_textBytes = 0;
    m_last = {};
    m_hasLast = false;
}

} // namespace search
