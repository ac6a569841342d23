#pragma once

#include "logformat/Calendar.h"
#include "logformat/DateFormat.h"
#include "logformat/LogLine.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace search {

// A store line as the search reads it.
struct CutLine {
    logformat::Date date;
    logformat::TimeOfDay time;
    unsigned month = 0;
    // Where the message starts as the search places it (logformat::messageStartAfter); may lie
    // beyond the end of a short line.
    std::size_t messageAt = 0;
    std::string_view message; // empty when the line ends before messageAt
};

// Cuts store lines the way the search reads them: the date text up to the first blank, the time
// text from just after the date as the DateFormat writes it up to the first point, then the
// separator and the message. Lines come in runs of one day, so a date text like the last one's
// is not read again.
class LineCutter {
public:
    explicit LineCutter(std::string_view dateFormat) : m_format(dateFormat) {}
    // Nothing for a line with no blank, no point, its first point before its first blank, or an
    // unreadable date or time.
    std::optional<CutLine> cut(std::string_view line);

private:
    logformat::DateFormat m_format;
    std::optional<logformat::Date> m_lastDate;
    std::string m_lastDateText;
    std::size_t m_dateLength = 0;
    unsigned m_month = 0;
};

// Whether the eight bytes at text are "hh:mm:ss" (figures and colons), as the programs write
// every time.
inline bool isClockText(const char* text) {
    auto figure = [&](int at) { return unsigned(static_cast<unsigned char>(text[at]) - '0') < 10; };
    return text[2] == ':' && text[5] == ':' && figure(0) && figure(1) && figure(3) && figure(4) &&
           figure(6) && figure(7);
}

// The time of a clock text (isClockText); false when it names no time of day.
inline bool readClockText(const char* text, logformat::TimeOfDay& time) {
    auto figures = [&](int at) { return unsigned(text[at] - '0') * 10 + unsigned(text[at + 1] - '0'); };
    const unsigned hours = figures(0), minutes = figures(3), seconds = figures(6);
    time = logformat::TimeOfDay{int64_t(hours * 3600 + minutes * 60 + seconds)};
    return hours <= 23 && minutes <= 59 && seconds <= 59;
}

// The time text of a line: "hh:mm:ss" read directly, any other text the general way
// (logformat::readTime), which reads those eight characters the same. False when the text names
// no time of day.
inline bool readStoredTime(std::string_view text, logformat::TimeOfDay& time) {
    if (text.size() == 8 && isClockText(text.data()))
        return readClockText(text.data(), time);
    std::optional<logformat::TimeOfDay> read = logformat::readTime(text);
    if (read)
        time = *read;
    return read.has_value();
}

// Inline: it runs once for every line of the store.
inline std::optional<CutLine> LineCutter::cut(std::string_view line) {
    // The usual line: the date text of the line before (which holds no blank and no point), a
    // blank, "hh:mm:ss" and the point; its parts lie where they always do, and no search for the
    // blank and the point is needed.
    const std::size_t known = m_lastDateText.size();
    if (m_lastDate && m_dateLength == known && line.size() > known + 9 && line[known] == ' ' &&
        line[known + 9] == '.' && isClockText(line.data() + known + 1) &&
        (known == 10 ? std::memcmp(line.data(), m_lastDateText.data(), 10) == 0
                     : line.substr(0, known) == m_lastDateText)) {
        logformat::TimeOfDay time{};
        if (!readClockText(line.data() + known + 1, time))
            return std::nullopt;
        std::size_t messageAt = logformat::messageStartAfter(m_dateLength, 8);
        return CutLine{*m_lastDate, time, m_month, messageAt, line.substr(std::min(messageAt, line.size()))};
    }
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
    if (m_dateLength + 1 > point)
        return std::nullopt;
    std::string_view timeText = line.substr(m_dateLength + 1, point - m_dateLength - 1);
    logformat::TimeOfDay time{};
    if (!readStoredTime(timeText, time))
        return std::nullopt;
    std::size_t messageAt = logformat::messageStartAfter(m_dateLength, timeText.size());
    return CutLine{*m_lastDate, time, m_month, messageAt, line.substr(std::min(messageAt, line.size()))};
}

} // namespace search
