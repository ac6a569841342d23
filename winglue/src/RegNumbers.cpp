#include "RegInternals.h"

#include "SystemFiles.h"
#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace winglue::reg {

namespace fs = std::filesystem;

// What the numeric check of SaveValue accepts: the whole text, line blanks around it aside, is
// a number of the shared shape. The registry's exponent may also start with "d" or "D" ("1d3" is
// 1000), as numbers already stored in registry files are written that way.
std::optional<long double> parseNumber(std::string_view text) {
    text = winglue::trimLine(text);
    if (text.empty() || numberLength(text, ExponentLetters::EOrD) != text.size())
        return std::nullopt;
    std::string clean(text.substr(text.front() == '+' ? 1 : 0));
    for (char& c : clean)
        if (c == 'd' || c == 'D')
            c = 'e';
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
