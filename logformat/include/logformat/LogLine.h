#pragma once

#include "logformat/Calendar.h"
#include "logformat/DateFormat.h"
#include "logformat/FormatError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace logformat {

// One layout serves the modem log, the session store and the last-seen file: a date text, a
// blank, a time text, the first point of the line, and from position 26 (1-based, in bytes) the
// message. A log line with a ten-character date, an eight-character time and two figures of
// hundredths ("09-01-2000 21:15:07.33 - ") has exactly 25 characters ahead of its message.
//
// The positions below are 0-based byte indexes; every reader of a line cuts it with them.
constexpr std::size_t MessageStart = 25;

// Between the time text and the message: the point, two figures of hundredths, a blank, "-" and
// a blank.
constexpr std::size_t SeparatorLength = 6;

// Where the search takes the message: after the date as the DateFormat writes it, a blank, the
// time text and the separator. For a ten-character date and an eight-character time that is
// MessageStart; the capture's MessageHead and MessageTail always start at MessageStart.
constexpr std::size_t messageStartAfter(std::size_t dateLength, std::size_t timeLength) noexcept {
    return dateLength + 1 + timeLength + SeparatorLength;
}

// A connect message gives the speed in bits per second from its 27th character on: figures
// followed by "bps".
constexpr std::size_t SpeedInMessage = 26;

// The tray monitor appends "-" and the connection's name to a dial line. The name follows the
// first "-" found from this index on: the blank ahead of the message, past the separator's "-".
constexpr std::size_t DialNameSearchFrom = MessageStart - 1;

// The speed text of a connect line whose message starts at messageAt: from SpeedInMessage into
// the message up to, not including, the next "b" (the rest of the line when there is none);
// empty for a line that ends before it.
std::string_view connectSpeed(std::string_view line, std::size_t messageAt) noexcept;

// The connection name of a dial line: the rest of the line after the first "-" from
// DialNameSearchFrom on; the whole line when there is none.
std::string_view dialConnectionName(std::string_view line) noexcept;

// A dial line of the store carries the connection's name after this separator.
constexpr std::string_view AccountSeparator = "-";

// The date text (before the first blank), read with the DateFormat. Throws FormatError 5 when the
// line has no blank and 13 when the text names no date.
Date LineDate(std::string_view line, const DateFormat& format);

// The time text (after the first blank, before the first point), to the second. Throws
// FormatError 5 for a line without a blank, without a point, or whose first point comes before
// its first blank, and 13 when the text names no time of day.
TimeOfDay LineTime(std::string_view line);

// The message up to its first point: with p the 1-based position of the first point at or after
// position 26, the p characters from position 26 on (fewer when the line ends first), so the
// head of a message whose only point is its last character is the whole message. Empty when
// there is no such point.
std::string_view MessageHead(std::string_view line) noexcept;

// The message: everything from position 26 on (empty for a shorter line).
std::string_view MessageTail(std::string_view line) noexcept;

// The parts of a line as the layout cuts it, for readers that must pass over lines they cannot
// read instead of failing.
struct LineParts {
    std::string_view dateText; // before the first blank
    std::string_view timeText; // after the first blank, before the first point
    std::string_view message;  // MessageTail
};
// Nothing when the line has no blank, no point, or its first point before its first blank.
std::optional<LineParts> splitLine(std::string_view line) noexcept;

// A time text "h:m:s" (or "h:m") of a 24-hour clock, one or two figures each, blanks around it
// allowed; nothing when it names no time of day.
std::optional<TimeOfDay> readTime(std::string_view timeText) noexcept;

struct LineStamp {
    Date date;
    TimeOfDay time;
    bool operator==(const LineStamp&) const = default;
};

// LineDate and LineTime of a line without throwing: code is 0 when both were read, otherwise the
// error number LineDate or LineTime (in this order) would have thrown.
struct StampResult {
    LineStamp stamp{};
    int code = 0;
    explicit operator bool() const noexcept { return code == 0; }
};

// Reads the stamps of line after line of one file: consecutive lines mostly share their date
// text, so a date text equal to the one before is not read again.
class StampReader {
public:
    explicit StampReader(const DateFormat& format) : m_format(format) {}
    StampResult read(std::string_view line) noexcept;

private:
    const DateFormat& m_format;
    char m_lastText[16] = {};
    std::size_t m_lastSize = SIZE_MAX;
    Date m_lastDate{};
};

// The error a StampReader reported, with a detail that quotes the offending text.
FormatError stampError(std::string_view line, const DateFormat& format, int code);

// The one line of the last-seen file: the date in the DateFormat, a blank, the time as hh:mm:ss,
// ".00 - " and the DisconnectString setting.
std::string lastSeenLine(const DateFormat& format, LocalDateTime at, std::string_view disconnectString);

} // namespace logformat
