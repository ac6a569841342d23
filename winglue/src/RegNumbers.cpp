#include "RegInternals.h"

#include "SystemFiles.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace winglue::reg {

namespace fs = std::filesystem;

// What the numeric check of SaveValue accepts: blanks around, a sign, digits with an optional
// decimal point, an optional exponent.
std::optional<long double> parseNumber(std::string_view text) {
    text = winglue::trimLine(text);
    std::string clean;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            clean += '-';
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        clean += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        clean += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            clean += text[i++];
        size_t exponentDigits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            clean += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    long double number = 0;
    auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), number);
    if (error == std::errc::result_out_of_range)
        throw RuntimeError(6);
    if (error != std::errc() || end != clean.data() + clean.size())
        return std::nullopt;
    return number;
}

// Rounds halves to the even neighbour, like every conversion to a whole number in the programs.
int32_t toInt32(long double number) {
    long double rounded = std::nearbyint(number);
    if (!(rounded >= -2147483648.0L && rounded <= 2147483647.0L))
        throw RuntimeError(6);
    return static_cast<int32_t>(rounded);
}

std::string int32Bytes(int32_t number) {
    auto bits = static_cast<uint32_t>(number);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return bytes;
}

int32_t bytesInt32(std::string_view bytes) {
    uint32_t bits = 0;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

} // namespace winglue::reg
