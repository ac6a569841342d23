#include "logformat/LogLine.h"

#include <cstring>

namespace logformat {

namespace {

constexpr auto npos = std::string_view::npos;

FormatError layoutError(std::string_view line, const char* what) {
    return FormatError(InvalidArgument, std::string("the line ") + what + ": " + quoteForMessage(line));
}

FormatError dateError(std::string_view dateText, const DateFormat& format) {
    return FormatError(TypeMismatch, quoteForMessage(dateText) + " is not a date in the form " +
                                         (format.text().empty() ? std::string("(none given)")
                                                                : quoteForMessage(format.text())));
}

FormatError timeError(std::string_view timeText) {
    return FormatError(TypeMismatch, quoteForMessage(timeText) + " is not a time of day (hh:mm:ss)");
}

// 0 when the layout holds, else the error number; blank and point are set as far as found.
int layout(std::string_view line, std::size_t& blank, std::size_t& point) noexcept {
    blank = line.find(' ');
    point = line.find('.');
    if (blank == npos || point == npos || point < blank)
        return InvalidArgument;
    return 0;
}

} // namespace

Date LineDate(std::string_view line, const DateFormat& format) {
    std::size_t blank = line.find(' ');
    if (blank == npos)
        throw layoutError(line, "has no blank after its date");
    std::string_view dateText = line.substr(0, blank);
    if (auto date = format.read(dateText))
        return *date;
    throw dateError(dateText, format);
}

TimeOfDay LineTime(std::string_view line) {
    std::size_t blank = 0, point = 0;
    if (layout(line, blank, point) != 0) {
        if (blank == npos)
            throw layoutError(line, "has no blank after its date");
        if (point == npos)
            throw layoutError(line, "has no point after its time");
        throw layoutError(line, "has a point before its first blank");
    }
    std::string_view timeText = line.substr(blank + 1, point - blank - 1);
    if (auto time = readTime(timeText))
        return *time;
    throw timeError(timeText);
}

std::string_view MessageHead(std::string_view line) noexcept {
    if (line.size() <= MessageStart)
        return {};
    std::size_t point = line.find('.', MessageStart);
    if (point == npos)
        return {};
    // The length is the point's 1-based position in the whole line, not its distance from 26.
    return line.substr(MessageStart, point + 1);
}

std::string_view MessageTail(std::string_view line) noexcept {
    return line.size() <= MessageStart ? std::string_view{} : line.substr(MessageStart);
}

std::string_view connectSpeed(std::string_view line, std::size_t messageAt) noexcept {
    std::size_t speedAt = messageAt + SpeedInMessage;
    if (speedAt >= line.size())
        return {};
    std::string_view speed = line.substr(speedAt);
    return speed.substr(0, speed.find('b'));
}

std::string_view dialConnectionName(std::string_view line) noexcept {
    std::size_t dash = line.size() > DialNameSearchFrom ? line.find('-', DialNameSearchFrom) : npos;
    return dash == npos ? line : line.substr(dash + 1);
}

std::optional<LineParts> splitLine(std::string_view line) noexcept {
    std::size_t blank = 0, point = 0;
    if (layout(line, blank, point) != 0)
        return std::nullopt;
    return LineParts{line.substr(0, blank), line.substr(blank + 1, point - blank - 1), MessageTail(line)};
}

std::optional<TimeOfDay> readTime(std::string_view text) noexcept {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int fields[3] = {0, 0, 0};
    int count = 0;
    std::size_t pos = 0;
    while (true) {
        std::size_t start = pos;
        int value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 2)
            value = value * 10 + (text[pos++] - '0');
        if (pos == start || count == 3)
            return std::nullopt;
        fields[count++] = value;
        if (pos == text.size())
            break;
        if (text[pos] != ':')
            return std::nullopt;
        ++pos;
    }
    if (count < 2 || fields[0] > 23 || fields[1] > 59 || fields[2] > 59)
        return std::nullopt;
    return makeTime(fields[0], fields[1], fields[2]);
}

StampResult StampReader::read(std::string_view line) noexcept {
    std::size_t blank = 0, point = 0;
    int fault = layout(line, blank, point);
    if (blank == npos)
        return {{}, InvalidArgument};
    std::string_view dateText = line.substr(0, blank);
    if (dateText.size() != m_lastSize || std::memcmp(dateText.data(), m_lastText, dateText.size()) != 0) {
        auto date = m_format.read(dateText);
        if (!date)
            return {{}, TypeMismatch};
        m_lastDate = *date;
        m_lastSize = dateText.size() <= sizeof m_lastText ? dateText.size() : SIZE_MAX;
        if (m_lastSize != SIZE_MAX)
            std::memcpy(m_lastText, dateText.data(), dateText.size());
    }
    if (fault != 0)
        return {{}, fault};
    auto time = readTime(line.substr(blank + 1, point - blank - 1));
    if (!time)
        return {{}, TypeMismatch};
    return {{m_lastDate, *time}, 0};
}

FormatError stampError(std::string_view line, const DateFormat& format, int code) {
    try {
        LineDate(line, format);
        LineTime(line);
    } catch (const FormatError& error) {
        return error;
    }
    return FormatError(code, quoteForMessage(line));
}

std::string lastSeenLine(const DateFormat& format, LocalDateTime at, std::string_view disconnectString) {
    std::string line = format.write(at.date);
    auto seconds = at.time.count();
    char clock[9] = {char('0' + seconds / 36000),
                     char('0' + seconds / 3600 % 10),
                     ':',
                     char('0' + seconds % 3600 / 600),
                     char('0' + seconds % 3600 / 60 % 10),
                     ':',
                     char('0' + seconds % 60 / 10),
                     char('0' + seconds % 10),
                     0};
    line += ' ';
    line += clock;
    line += ".00 - ";
    line += disconnectString;
    return line;
}

} // namespace logformat
