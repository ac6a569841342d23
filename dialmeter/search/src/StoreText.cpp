/*
 * Turns the bytes of a store line into UTF-8. Text that already passes a strict UTF-8 check is
 * returned unchanged, and anything else is read as Windows-1252, one byte to a character. The
 * check covers the whole text, so a single bad sequence sends all of it down the second path.
 */
#include "search/StoreText.h"

namespace search {

bool isUtf8(std::string_view bytes) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::size_t extra = 0;
        // The range the first continuation byte must lie in keeps out overlong forms, surrogates
        // and code points beyond U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here, before p[1] is read: E2 82 at the
        // end leaves 2 bytes, and 2 <= 2.
        if (std::size_t(end - p) <= extra)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (std::size_t k = 2; k <= extra; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += extra + 1;
    }
    return true;
}

namespace {

std::string decodeWindows1252(std::string_view bytes) {
    // Windows-1252 bytes 0x80 to 0x9F; the rest of its upper half is Latin-1.
    static const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        unsigned c = static_cast<unsigned char>(byte);
        // The table and Latin-1 stay below 0x10000, so three output bytes are enough. Byte 0x80
        // gives 0x20AC, written as E2 82 AC.
        unsigned code = c >= 0x80 && c < 0xA0 ? unsigned(kHigh[c - 0x80]) : c;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string decodeStoreText(std::string_view bytes) {
    if (isUtf8(bytes))
        return std::string(bytes);
    return decodeWindows1252(bytes);
}

std::string decodeStoreTextStart(std::string_view bytes, std::size_t characters) {
    // The whole text is checked before it is cut, since a cut through a character would make valid
    // UTF-8 look invalid.
    if (!isUtf8(bytes))
        return decodeWindows1252(bytes.substr(0, characters));
    std::size_t end = 0;
    // Continuation bytes are not counted, so the loop stops at the lead byte after the last wanted
    // character. With characters = 1, C3 A9 21 stops at index 2 and keeps both bytes of the first
    // character.
    for (std::size_t count = 0; end < bytes.size(); ++end)
        if ((static_cast<unsigned char>(bytes[end]) & 0xC0) != 0x80 && count++ == characters)
            break;
    return std::string(bytes.substr(0, end));
}

} // namespace search
