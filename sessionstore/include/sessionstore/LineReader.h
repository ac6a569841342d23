#pragma once

#include "logformat/DateFormat.h"

#include <cstddef>
#include <string_view>

namespace sessionstore {

// Walks the lines of a text: a line ends at LF; a CR right before that LF, or at the very end of
// the text, belongs to the line end. A last line without a line end is still a line, and every
// other byte (NUL, lone CR, bytes that are not UTF-8) stays in the line as it is. Only a text
// without a single LF was written with CR line ends: there CR ends a line. A stray CR inside one
// line of a CR LF text (a modem's answer, say) so never cuts that line in two, wherever the line
// stands.
//
// A modem log is read with its DateFormat: there a lone CR that is followed by a dated line (a
// date and a time, as the log's lines begin) also ends a line, so that a modem answer printed
// with CR never swallows the line the log writes after it. The lone CR is then the line's end.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    LineReader(std::string_view text, const logformat::DateFormat& logDates)
        : m_text(text), m_logDates(&logDates) {}
    bool next(std::string_view& line);
    // 1-based number of the line next() returned last.
    std::size_t number() const { return m_number; }

private:
    // Cuts `line`, which starts at m_pos, at its first lone CR that a dated line follows.
    bool cutAtDatedLine(std::string_view& line);

    std::string_view m_text;
    const logformat::DateFormat* m_logDates = nullptr;
    std::size_t m_pos = 0;
    std::size_t m_number = 0;
    std::size_t m_lf = 0; // the first LF from m_pos on (npos: none), once m_lfKnown
    bool m_lfKnown = false;
    bool m_endsKnown = false;
    bool m_crEnds = false;
};

} // namespace sessionstore
