#include "logformat/FormatError.h"

namespace logformat {

FormatError::FormatError(int code, std::string detail)
    : std::runtime_error(standardDescription(code) + ": " + detail), m_code(code),
      m_description(standardDescription(code)), m_detail(std::move(detail)) {}

std::string FormatError::standardDescription(int code) {
    switch (code) {
    case InvalidArgument:
        return "Invalid procedure call or argument";
    case TypeMismatch:
        return "Type mismatch";
    case InvalidPattern:
        return "Invalid pattern string";
    default:
        return "Application-defined or object-defined error";
    }
}

std::string quoteForMessage(std::string_view text, std::size_t maxBytes) {
    bool cut = text.size() > maxBytes;
    if (cut) {
        std::size_t end = maxBytes;
        // Back off over UTF-8 continuation bytes so that the cut falls between two characters.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
    }
    std::string quoted = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        quoted += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    quoted += cut ? "...\"" : "\"";
    return quoted;
}

} // namespace logformat
