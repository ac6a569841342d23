#include "sessionstore/LineReader.h"

namespace sessionstore {

bool LineReader::next(std::string_view& line) {
    if (m_pos >= m_text.size())
        return false;
    if (!m_endsKnown) {
        m_endsKnown = true;
        m_crEnds = m_text.find('\n') == std::string_view::npos;
    }
    if (m_crEnds) {
        std::size_t end = m_text.find_first_of("\r\n", m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::size_t next = end + 1;
        if (end < m_text.size() && m_text[end] == '\r' && next < m_text.size() && m_text[next] == '\n')
            ++next;
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = next;
        ++m_number;
        return true;
    }
    std::size_t end = m_text.find('\n', m_pos);
    std::size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
    if (end == std::string_view::npos)
        end = m_text.size();
    line = m_text.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    m_pos = next;
    ++m_number;
    return true;
}

} // namespace sessionstore
