#pragma once

#include <cstddef>
#include <string_view>

namespace sessionstore {

// Walks the lines of a text: a line ends at LF; a CR right before that LF, or at the very end of
// the text, belongs to the line end. A last line without a line end is still a line, and every
// other byte (NUL, lone CR, bytes that are not UTF-8) stays in the line as it is. Only a text
// without a single LF was written with CR line ends: there CR ends a line. A stray CR inside one
// line of a CR LF text (a modem's answer, say) so never cuts that line in two, wherever the line
// stands.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    bool next(std::string_view& line);
    // 1-based number of the line next() returned last.
    std::size_t number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_number = 0;
    bool m_endsKnown = false;
    bool m_crEnds = false;
};

} // namespace sessionstore
