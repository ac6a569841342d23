#include "sessionstore/LineReader.h"

#include "logformat/LogLine.h"

namespace sessionstore {

bool LineReader::cutAtDatedLine(std::string_view& line) {
    for (std::size_t cr = line.find('\r'); cr != std::string_view::npos; cr = line.find('\r', cr + 1)) {
        std::string_view after = line.substr(cr + 1);
        after = after.substr(0, after.find('\r'));
        if (logformat::StampReader(*m_logDates).read(after)) {
            line = line.substr(0, cr);
            m_pos += cr + 1;
            return true;
        }
    }
    return false;
}

bool LineReader::next(std::string_view& line) {
    if (m_pos >= m_text.size())
        return false;
    if (!m_endsKnown) {
        m_endsKnown = true;
        m_crEnds = m_text.find('\n') == std::string_view::npos;
    }
    ++m_number;
    if (m_crEnds) {
        std::size_t end = m_text.find_first_of("\r\n", m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::size_t next = end + 1;
        if (end < m_text.size() && m_text[end] == '\r' && next < m_text.size() && m_text[next] == '\n')
            ++next;
        line = m_text.substr(m_pos, end - m_pos);
        m_pos = next;
        return true;
    }
    // The LF found last still ends this line while the line starts before it: a text of lines
    // cut at lone CRs (a log of CR line ends with one LF at its end) is searched once, not once
    // per line.
    if (!m_lfKnown || m_lf < m_pos) {
        m_lf = m_text.find('\n', m_pos);
        m_lfKnown = true;
    }
    std::size_t end = m_lf;
    std::size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
    if (end == std::string_view::npos)
        end = m_text.size();
    line = m_text.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (m_logDates && cutAtDatedLine(line))
        return true;
    m_pos = next;
    return true;
}

} // namespace sessionstore
