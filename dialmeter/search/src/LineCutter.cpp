/*
 * Splits a store line into date, time and message, giving nothing when a part cannot be read. The
 * date's value, text, written length and month are replaced together, and only after a successful
 * read, so a bad date leaves the remembered one intact.
 */
#include "LineCutter.h"

#include "logformat/LogLine.h"

#include <algorithm>

namespace search {

std::optional<CutLine> LineCutter::cut(std::string_view line) {
    std::size_t blank = line.find(' ');
    std::size_t point = line.find('.');
    if (blank == std::string_view::npos || point == std::string_view::npos || point < blank)
        return std::nullopt;
    // The length of the date as the DateFormat writes it depends on the date alone.
    std::string_view dateText = line.substr(0, blank);
    if (!m_lastDate || dateText != m_lastDateText) {
        std::optional<logformat::Date> date = m_format.read(dateText);
        if (!date)
            return std::nullopt;
        m_lastDate = date;
        m_lastDateText.assign(dateText);
        m_dateLength = m_format.writtenLength(*date);
        m_month = unsigned(logformat::ymd(*date).month());
    }
    // After a 10-character date the time starts at index 11; a point at 10 would make the unsigned
    // length below wrap around.
    if (m_dateLength + 1 > point)
        return std::nullopt;
    std::string_view timeText = line.substr(m_dateLength + 1, point - m_dateLength - 1);
    std::optional<logformat::TimeOfDay> time = logformat::readTime(timeText);
    if (!time)
        return std::nullopt;
    std::size_t messageAt = logformat::messageStartAfter(m_dateLength, timeText.size());
    return CutLine{*m_lastDate, *time, m_month, messageAt, line.substr(std::min(messageAt, line.size()))};
}

} // namespace search
