#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace logformat {

// The run-time error numbers a log line or a pattern can fail with; the programs show them to
// the user with the classic numbering.
enum ErrorCode : int {
    InvalidArgument = 5, // the line does not have the layout date, blank, time, point
    TypeMismatch = 13,   // a date or time text that names no date or time
    InvalidPattern = 93, // a wildcard pattern with an unclosed or reversed list
};

// A failure of the line functions or the pattern compiler. description() is the classic text of
// the number ("Type mismatch"); detail() says what was wrong with which text.
class FormatError : public std::runtime_error {
public:
    FormatError(int code, std::string detail);

    int code() const noexcept { return m_code; }
    const std::string& description() const noexcept { return m_description; }
    const std::string& detail() const noexcept { return m_detail; }

    static std::string standardDescription(int code);

private:
    int m_code;
    std::string m_description;
    std::string m_detail;
};

// A piece of a line fit to be quoted in a message: at most maxBytes bytes (never ending inside a
// UTF-8 sequence, with "..." when cut) and control characters shown as "?".
std::string quoteForMessage(std::string_view text, std::size_t maxBytes = 60);

} // namespace logformat
