#pragma once

#include <cstdint>
#include <string>

namespace search {

// A number of seconds as "hh:mm:ss" (the hours take more figures past 99, a "-" before a
// negative length), appended to out: the same text as engine::FormatHMS, without a new string.
inline void appendHMS(std::string& out, int64_t seconds) {
    if (seconds < 0) {
        out += '-';
        seconds = -seconds;
    }
    char text[24];
    char* end = text + sizeof text;
    char* p = end;
    auto two = [&p](int64_t value) {
        *--p = char('0' + value % 10);
        *--p = char('0' + value / 10);
    };
    two(seconds % 60);
    *--p = ':';
    two(seconds / 60 % 60);
    *--p = ':';
    int64_t hours = seconds / 3600;
    if (hours < 100) {
        two(hours);
    } else {
        for (; hours > 0; hours /= 10)
            *--p = char('0' + hours % 10);
    }
    out.append(p, std::size_t(end - p));
}

} // namespace search
