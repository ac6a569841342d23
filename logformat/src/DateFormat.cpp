#include "logformat/DateFormat.h"

#include <algorithm>

namespace logformat {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Figures of a value padded with zeros to at least `width`.
std::size_t digitCount(unsigned value) {
    std::size_t n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

void appendNumber(std::string& out, unsigned value, std::size_t width) {
    char buffer[12];
    std::size_t n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (std::size_t i = n; i < width; ++i)
        out += '0';
    while (n > 0)
        out += buffer[--n];
}

} // namespace

DateFormat::DateFormat(std::string_view pattern) : m_text(pattern) {
    std::string_view text = m_text;
    std::size_t i = 0;
    auto addLiteral = [&](std::size_t from, std::size_t to) {
        Token* last = m_tokens.empty() ? nullptr : &m_tokens.back();
        if (last && last->kind == Kind::Literal && last->offset + last->length == from)
            last->length = std::uint32_t(to - last->offset);
        else
            m_tokens.push_back({Kind::Literal, std::uint32_t(from), std::uint32_t(to - from)});
    };
    while (i < text.size()) {
        char c = lower(text[i]);
        std::size_t run = 1;
        while (i + run < text.size() && lower(text[i + run]) == c)
            ++run;
        if (c == 'd' || c == 'm') {
            Kind one = c == 'd' ? Kind::Day1 : Kind::Month1;
            Kind two = c == 'd' ? Kind::Day2 : Kind::Month2;
            for (std::size_t n = run; n > 0;) {
                m_tokens.push_back({n >= 2 ? two : one});
                n -= n >= 2 ? 2 : 1;
            }
        } else if (c == 'y') {
            std::size_t n = run;
            for (; n >= 4; n -= 4)
                m_tokens.push_back({Kind::Year4});
            if (n >= 2) {
                m_tokens.push_back({Kind::Year2});
                n -= 2;
            }
            if (n == 1)
                addLiteral(i + run - 1, i + run);
        } else {
            addLiteral(i, i + run);
        }
        i += run;
    }

    // Reading order: the first day, month and year field of the pattern; a field the pattern
    // lacks follows the others in the order of the usual log form mm-dd-yyyy.
    std::size_t count = 0;
    bool seen[3] = {false, false, false};
    for (std::size_t t = 0; t < m_tokens.size(); ++t) {
        Field field = Field::Day;
        std::uint8_t width = 2;
        switch (m_tokens[t].kind) {
        case Kind::Literal:
            continue;
        case Kind::Day1:
        case Kind::Day2:
            field = Field::Day;
            break;
        case Kind::Month1:
        case Kind::Month2:
            field = Field::Month;
            break;
        case Kind::Year2:
            field = Field::Year;
            break;
        case Kind::Year4:
            field = Field::Year;
            width = 4;
            break;
        }
        if (seen[int(field)])
            continue;
        seen[int(field)] = true;
        bool nextIsField = t + 1 < m_tokens.size() && m_tokens[t + 1].kind != Kind::Literal;
        m_order[count++] = {field, nextIsField ? width : std::uint8_t(0)};
    }
    for (Field field : {Field::Month, Field::Day, Field::Year})
        if (!seen[int(field)])
            m_order[count++] = {field, 0};
}

std::optional<Date> DateFormat::read(std::string_view text) const noexcept {
    int values[3] = {0, 0, 0};
    std::size_t figures[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (const ReadField& part : m_order) {
        while (pos < text.size() && !isDigit(text[pos]))
            ++pos;
        if (pos == text.size())
            return std::nullopt;
        std::size_t start = pos;
        int value = 0;
        while (pos < text.size() && isDigit(text[pos]) &&
               (part.maxDigits == 0 || pos - start < part.maxDigits)) {
            if (pos - start >= 4)
                return std::nullopt;
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        values[int(part.field)] = value;
        figures[int(part.field)] = pos - start;
    }
    if (std::any_of(text.begin() + pos, text.end(), isDigit))
        return std::nullopt;

    int day = values[int(Field::Day)];
    int month = values[int(Field::Month)];
    int year = values[int(Field::Year)];
    if (figures[int(Field::Year)] <= 2)
        year += year < 30 ? 2000 : 1900;
    if (month > 12 && day <= 12)
        std::swap(day, month);
    if (year < 1)
        return std::nullopt;
    return validDate(year, month, day);
}

void DateFormat::appendTo(std::string& out, Date date) const {
    auto parts = ymd(date);
    unsigned day = unsigned(parts.day());
    unsigned month = unsigned(parts.month());
    int year = int(parts.year());
    unsigned yearValue = year < 0 ? 0u : unsigned(year);
    for (const Token& token : m_tokens) {
        switch (token.kind) {
        case Kind::Literal:
            out.append(m_text, token.offset, token.length);
            break;
        case Kind::Day1:
            appendNumber(out, day, 1);
            break;
        case Kind::Day2:
            appendNumber(out, day, 2);
            break;
        case Kind::Month1:
            appendNumber(out, month, 1);
            break;
        case Kind::Month2:
            appendNumber(out, month, 2);
            break;
        case Kind::Year2:
            appendNumber(out, yearValue % 100, 2);
            break;
        case Kind::Year4:
            appendNumber(out, yearValue, 4);
            break;
        }
    }
}

std::string DateFormat::write(Date date) const {
    std::string out;
    appendTo(out, date);
    return out;
}

std::size_t DateFormat::writtenLength(Date date) const noexcept {
    auto parts = ymd(date);
    unsigned day = unsigned(parts.day());
    unsigned month = unsigned(parts.month());
    int year = int(parts.year());
    std::size_t length = 0;
    for (const Token& token : m_tokens) {
        switch (token.kind) {
        case Kind::Literal:
            length += token.length;
            break;
        case Kind::Day1:
            length += digitCount(day);
            break;
        case Kind::Month1:
            length += digitCount(month);
            break;
        case Kind::Day2:
        case Kind::Month2:
        case Kind::Year2:
            length += 2;
            break;
        case Kind::Year4:
            length += std::max<std::size_t>(4, digitCount(year < 0 ? 0u : unsigned(year)));
            break;
        }
    }
    return length;
}

} // namespace logformat
