// The wildcard matcher: the first line of the input is a pattern (a log string setting), the rest
// a message. Its answer must equal that of a plain dynamic-programming reading of the rules ("*"
// any run, "?" any character, "#" a figure, "[...]" a set with ranges, "[!...]" its complement,
// "[]" nothing, "[!]" a "!"), also for an empty message that has no storage at all.
#include "logformat/Pattern.h"
#include "check.h"
#include "logformat/FormatError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

struct Piece {
    bool star = false;
    std::array<bool, 256> accepts{};
};

// Nothing when the pattern is invalid (an unclosed "[" or a reversed range).
std::optional<std::vector<Piece>> pieces(std::string_view pattern) {
    std::vector<Piece> out;
    for (std::size_t i = 0; i < pattern.size();) {
        const unsigned char c = static_cast<unsigned char>(pattern[i++]);
        Piece piece;
        if (c == '*') {
            piece.star = true;
        } else if (c == '?') {
            piece.accepts.fill(true);
        } else if (c == '#') {
            for (unsigned d = '0'; d <= '9'; ++d)
                piece.accepts[d] = true;
        } else if (c == '[') {
            const std::size_t close = pattern.find(']', i);
            if (close == std::string_view::npos)
                return std::nullopt;
            std::string_view list = pattern.substr(i, close - i);
            i = close + 1;
            if (list.empty())
                continue;
            if (list == "!") {
                piece.accepts['!'] = true;
            } else {
                const bool negate = list.front() == '!';
                if (negate)
                    list.remove_prefix(1);
                for (std::size_t k = 0; k < list.size(); ++k) {
                    unsigned lo = static_cast<unsigned char>(list[k]), hi = lo;
                    if (k + 2 < list.size() && list[k + 1] == '-') {
                        hi = static_cast<unsigned char>(list[k + 2]);
                        k += 2;
                        if (hi < lo)
                            return std::nullopt;
                    }
                    for (unsigned b = lo; b <= hi; ++b)
                        piece.accepts[b] = true;
                }
                if (negate)
                    for (bool& a : piece.accepts)
                        a = !a;
            }
        } else {
            piece.accepts[c] = true;
        }
        out.push_back(piece);
    }
    return out;
}

bool plainMatch(std::string_view text, const std::vector<Piece>& pattern) {
    // can[j]: the first i characters of text match the first j pieces.
    std::vector<char> can(pattern.size() + 1, 0), next(pattern.size() + 1, 0);
    can[0] = 1;
    for (std::size_t j = 0; j < pattern.size() && pattern[j].star; ++j)
        can[j + 1] = 1;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        next.assign(next.size(), 0);
        for (std::size_t j = 0; j < pattern.size(); ++j) {
            if (pattern[j].star)
                next[j + 1] = can[j + 1] || next[j]; // the star takes this character, or none
            else
                next[j + 1] = can[j] && pattern[j].accepts[c];
        }
        can.swap(next);
    }
    return can[pattern.size()] != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string_view patternText = input.substr(0, end);
    const std::string_view message =
        end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (patternText.size() > 256 || message.size() > 4096)
        return 0; // the reference reading is quadratic

    const auto reference = pieces(patternText);
    std::optional<logformat::Pattern> pattern;
    try {
        pattern.emplace(patternText);
    } catch (const logformat::FormatError&) {
    }
    FUZZ_CHECK(pattern.has_value() == reference.has_value());
    if (!pattern)
        return 0;
    FUZZ_CHECK(pattern->matches(message) == plainMatch(message, *reference));
    FUZZ_CHECK(pattern->matches(std::string_view()) == plainMatch({}, *reference));
    FUZZ_CHECK(logformat::like(message, patternText) == pattern->matches(message));
    return 0;
}
