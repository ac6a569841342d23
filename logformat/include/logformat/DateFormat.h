#pragma once

#include "logformat/Calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logformat {

// The DateFormat setting: the pattern of the modem log's date field. dd (d) stands for the day
// with (without) a leading zero, mm (m) for the month, yyyy (yy) for the year; the letters are
// taken in either case, and every other character stands for itself.
//
// Reading takes the three numbers of a date text in the order in which day, month and year
// appear in the pattern, whatever characters separate them; when the pattern puts two fields
// side by side ("ddmmyyyy") each takes at most its own width. A month above 12 with a day that
// is not is taken as day and month swapped. A one- or two-figure year means 1930 to 2029.
class DateFormat {
public:
    DateFormat() : DateFormat(std::string_view{}) {}
    explicit DateFormat(std::string_view pattern);

    const std::string& text() const noexcept { return m_text; }

    // The date the text names, or nothing when it names none. Does not allocate.
    std::optional<Date> read(std::string_view dateText) const noexcept;

    std::string write(Date date) const;
    void appendTo(std::string& out, Date date) const;
    // The length of write(date), without writing it.
    std::size_t writtenLength(Date date) const noexcept;

private:
    enum class Kind : std::uint8_t { Literal, Day1, Day2, Month1, Month2, Year2, Year4 };
    struct Token {
        Kind kind;
        std::uint32_t offset = 0, length = 0; // the characters of m_text a Literal stands for
    };
    enum class Field : std::uint8_t { Day, Month, Year };
    struct ReadField {
        Field field;
        std::uint8_t maxDigits; // 0: the whole run of figures
    };

    std::string m_text;
    std::vector<Token> m_tokens;
    ReadField m_order[3]{};
};

} // namespace logformat
