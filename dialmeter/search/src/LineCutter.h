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

// The time text of a line: "hh:mm:ss" as the programs write it read directly, any other text
// the general way (logformat::readTime), which reads those eight characters the same. False when
// the text names no time of day.
inline bool readStoredTime(std::string_view text, logformat::TimeOfDay& time) {
    if (text.size() == 8 && text[2] == ':' && text[5] == ':') {
        auto figure = [&](std::size_t at) { return unsigned(static_cast<unsigned char>(text[at]) - '0'); };
        const unsigned f[6] = {figure(0), figure(1), figure(3), figure(4), figure(6), figure(7)};
        if (f[0] < 10 && f[1] < 10 && f[2] < 10 && f[3] < 10 && f[4] < 10 && f[5] < 10) {
            const unsigned hours = f[0] * 10 + f[1], minutes = f[2] * 10 + f[3], seconds = f[4] * 10 + f[5];
            time = logformat::TimeOfDay{int64_t(hours * 3600 + minutes * 60 + seconds)};
            return hours <= 23 && minutes <= 59 && seconds <= 59;
        }
    }
    std::optional<logformat::TimeOfDay> read = logformat::readTime(text);
    if (read)
        time = *read;
    return read.has_value();
}

// Inline: it runs once for every line of the store.
inline std::optional<CutLine> LineCutter::cut(std::string_view line) {
    // One pass up to the first point, the first blank noted on the way: both lie within the
    // first twenty or so bytes, too few to be worth a call each.
    constexpr std::size_t none = std::string_view::npos;
    std::size_t blank = none, point = 0;
    while (point < line.size() && line[point] != '.') {
        if (line[point] == ' ' && blank == none)
            blank = point;
        ++point;
    }
    // (A blank only after the first point fails like a missing one.)
    if (blank == none || point == line.size())
        return std::nullopt;
    // The length of the date as the DateFormat writes it depends on the date alone.
    std::string_view dateText = line.substr(0, blank);
    // The usual ten-character date is compared with a fixed length, which takes no call.
    const bool sameDate =
        m_lastDate && dateText.size() == m_lastDateText.size() &&
        (dateText.size() == 10 ? std::memcmp(dateText.data(), m_lastDateText.data(), 10) == 0
                               : dateText == m_lastDateText);
    if (!sameDate) {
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
