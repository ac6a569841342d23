/*
 * Splits a settings file into lines once, at construction, and answers every lookup and edit from
 * that split. Each line records its byte offsets together with trimmed views into m_bytes, so the
 * bytes stay untouched after parsing. Lookups go through two hash indexes with folded names. Edits
 * find their lines by the same sections, then cut or splice the original bytes at line offsets and
 * return a new string; the object itself keeps its old content, so a caller who wants to see the
 * edit parses the result again.
 */
#include "ProfileText.h"

#include "winglue/Text.h"

namespace winglue::profile {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Folds byte by byte without the locale, so an index key built here does not depend on the user's
// language settings.
char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The blanks the file format ignores around names and values.
std::string_view trimFileBlanks(std::string_view text) {
    return trimAny(text, ProfileBlanks);
}

// Takes off one pair only: ""a"" becomes "a" with its inner quotes kept. A lone quote is shorter
// than two characters and stays, as does a value whose two ends differ.
std::string_view stripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A lone CR counts as a line end, just as it does in parse.
bool endsLine(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

} // namespace

void foldInto(std::string& out, std::string_view text) {
    for (char c : text)
        out.push_back(fold(c));
}

ProfileText::ProfileText(std::string bytes) : m_bytes(std::move(bytes)) {
    parse();
}

// The first pass cuts and classifies lines, the second groups them into sections, the third fills
// the indexes. Entries above the first header belong to no section, so lookups never find them,
// though contentLineCount counts them.
void ProfileText::parse() {
    const std::string_view all = m_bytes;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = pos;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n')
            ++end;
        size_t next = end;
        // CR LF is taken as one line end; otherwise a CR LF file would show an extra blank line
        // after each line.
        if (next < all.size()) {
            if (all[next] == '\r' && next + 1 < all.size() && all[next + 1] == '\n')
                next += 2;
            else
                ++next;
        }
        // For "a=1\r\nb" the first line is begin 0, end 3, next 5 and the second is begin 5, end
        // 6, next 6. An equal next and end mark a last line without a line end, which the edits
        // test for.
        Line line{pos, end, next, Kind::Blank, {}, {}};
        std::string_view text = all.substr(pos, end - pos);
        // Editors here may start the file with a UTF-8 byte order mark; it must not hide the
        // first section. The bytes stay in the file.
        if (pos == 0 && text.starts_with(kUtf8Bom))
            text.remove_prefix(kUtf8Bom.size());
        text = trimFileBlanks(text);
        if (text.empty()) {
            line.kind = Kind::Blank;
        } else if (text.front() == '[') {
            // The name ends at the first closing bracket, or at the end of the line without one.
            std::string_view name = text.substr(1);
            name = name.substr(0, name.find(']'));
            line.kind = Kind::Header;
            line.name = trimFileBlanks(name);
        } else if (text.front() == ';') {
            // The bracket and semicolon tests come before the search for '=', so "[a=b]" is a
            // header and ";a=1" a comment.
            line.kind = Kind::Comment;
        } else if (const size_t eq = text.find('='); eq != std::string_view::npos) {
            line.kind = Kind::Entry;
            line.name = trimFileBlanks(text.substr(0, eq));
            // The split is at the first '=', so "a=b=c" has the name a and the value b=c.
            line.value = trimFileBlanks(text.substr(eq + 1));
        } else {
            line.kind = Kind::Text;
        }
        m_lines.push_back(line);
        pos = next;
    }

    std::string folded;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Header)
            continue;
        if (!m_sections.empty())
            m_sections.back().end = i;
        m_sections.push_back(Section{i, m_lines.size()});
    }
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        folded.clear();
        foldInto(folded, m_lines[section.header].name);
        // Only the first section of a name is ever seen; later ones with that name are inert.
        if (!m_sectionIndex.emplace(folded, s).second)
            continue;
        // No parsed name can hold a line feed, so it separates section and key without ambiguity:
        // Port under [Main] is indexed as "main\nport".
        folded.push_back('\n');
        const size_t prefix = folded.size();
        for (size_t i = section.header + 1; i < section.end; ++i) {
            if (m_lines[i].kind != Kind::Entry)
                continue;
            folded.resize(prefix);
            foldInto(folded, m_lines[i].name);
            m_keyIndex.emplace(folded, i); // the first of duplicate keys wins
        }
    }
}

std::optional<size_t> ProfileText::findSection(std::string_view section) const {
    // The scratch string saves an allocation per lookup, but const lookups write to it, so calls
    // on one object from several threads need a lock around them.
    m_scratch.clear();
    foldInto(m_scratch, trimSpaces(section));
    const auto it = m_sectionIndex.find(m_scratch);
    if (it == m_sectionIndex.end())
        return std::nullopt;
    return it->second;
}

// Walks the lines instead of using m_keyIndex because the caller already holds the section; it too
// stops at the first of duplicate keys.
std::optional<size_t> ProfileText::findKey(const Section& section, std::string_view key) const {
    key = trimSpaces(key);
    for (size_t i = section.header + 1; i < section.end; ++i) {
        if (m_lines[i].kind == Kind::Entry && equalsNoCase(m_lines[i].name, key))
            return i;
    }
    return std::nullopt;
}

// The result points into m_bytes and is good only as long as this object is. An entry with nothing
// after '=' gives an empty view, which is different from nullopt.
std::optional<std::string_view> ProfileText::value(std::string_view section, std::string_view key) const {
    m_scratch.clear();
    foldInto(m_scratch, trimSpaces(section));
    m_scratch.push_back('\n');
    foldInto(m_scratch, trimSpaces(key));
    const auto it = m_keyIndex.find(m_scratch);
    if (it == m_keyIndex.end())
        return std::nullopt;
    return stripQuotes(m_lines[it->second].value);
}

std::string ProfileText::sectionEntries(std::string_view section) const {
    std::string out;
    const auto s = findSection(section);
    if (!s)
        return out;
    const Section& sec = m_sections[*s];
    for (size_t i = sec.header + 1; i < sec.end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Kind::Blank || line.kind == Kind::Comment)
            continue;
        // Cuts from the whole line, so quotes stay on and lines without '=' come through as well.
        // The lines "a = 1" and "b" give "a = 1\0b\0"; a missing section gives an empty string.
        out += trimFileBlanks(std::string_view(m_bytes).substr(line.begin, line.end - line.begin));
        out.push_back('\0');
    }
    return out;
}

size_t ProfileText::contentLineCount() const {
    size_t count = 0;
    for (const Line& line : m_lines)
        count += line.kind != Kind::Blank && line.kind != Kind::Comment;
    return count;
}

// Comments count as content here. With a header at 3, an entry at 4, a comment at 5 and a blank
// line at 6 the result is 5, so new lines land ahead of the blank lines that part this section
// from the next. A section with no content gives its header.
size_t ProfileText::lastContentLine(const Section& section) const {
    size_t last = section.header;
    for (size_t i = section.header + 1; i < section.end; ++i) {
        if (m_lines[i].kind != Kind::Blank)
            last = i;
    }
    return last;
}

// Replaces the bytes from 'from' up to but not including 'to'; equal offsets make it a plain
// insertion.
std::string ProfileText::splice(size_t from, size_t to, std::string_view insert) const {
    std::string out;
    out.reserve(m_bytes.size() + insert.size());
    out.append(m_bytes, 0, from);
    out.append(insert);
    out.append(m_bytes, to, std::string::npos);
    return out;
}

std::string ProfileText::appendedSection(std::string_view section, std::string_view body) const {
    std::string out = m_bytes;
    // The first line end closes an unfinished last line, the second makes the empty line: a file
    // ending in "a=1" continues with two CR LF and then the header. An empty file gets neither.
    if (!out.empty() && !endsLine(out))
        out += kLineEnd;
    // Sections are kept apart by an empty line, as the desktop's own writer did; the section
    // count walks a section up to that line.
    if (!m_lines.empty() && m_lines.back().kind != Kind::Blank)
        out += kLineEnd;
    out += '[';
    out += section;
    out += ']';
    out += kLineEnd;
    out += body;
    return out;
}

std::optional<std::string> ProfileText::withValue(std::string_view section, std::string_view key,
                                                  std::string_view value) const {
    section = trimSpaces(section);
    key = trimSpaces(key);
    const auto s = findSection(section);
    if (!s) {
        std::string body(key);
        body += '=';
        body += value;
        body += kLineEnd;
        return appendedSection(section, body);
    }
    const Section& sec = m_sections[*s];
    if (const auto k = findKey(sec, key)) {
        const Line& line = m_lines[*k];
        // The key keeps its spelling in the file; only the text after it is replaced.
        std::string replacement(line.name);
        replacement += '=';
        replacement += value;
        // The comparison is of bytes, not of meaning: "Port = 1" set to 1 is still rewritten as
        // "Port=1", and only an identical line yields nullopt. The line end is outside the
        // replaced range and keeps its style.
        if (std::string_view(m_bytes).substr(line.begin, line.end - line.begin) == replacement)
            return std::nullopt;
        return splice(line.begin, line.end, replacement);
    }
    const Line& after = m_lines[lastContentLine(sec)];
    std::string insert;
    if (after.next == after.end)
        insert += kLineEnd; // the last line of the file had no line end
    insert += key;
    insert += '=';
    insert += value;
    insert += kLineEnd;
    return splice(after.next, after.next, insert);
}

// So that what was deleted reads as missing even in a file with duplicates written by hand.
std::optional<std::string> ProfileText::withoutKey(std::string_view section, std::string_view key) const {
    const auto s = findSection(section);
    if (!s)
        return std::nullopt;
    const Section& sec = m_sections[*s];
    key = trimSpaces(key);
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = sec.header + 1; i < sec.end; ++i) {
        // The range runs to next, not end, so the line end goes with the line and no blank line is
        // left behind.
        if (m_lines[i].kind == Kind::Entry && equalsNoCase(m_lines[i].name, key))
            ranges.emplace_back(m_lines[i].begin, m_lines[i].next);
    }
    return without(ranges);
}

std::optional<std::string> ProfileText::withoutSection(std::string_view section) const {
    section = trimSpaces(section);
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const Section& sec : m_sections) {
        if (!equalsNoCase(m_lines[sec.header].name, section))
            continue;
        // A section reaches to the next header, so its comments and trailing blank lines go too.
        // The end index of the last section is one past the last line and must not be used to look
        // one up.
        const size_t to = sec.end < m_lines.size() ? m_lines[sec.end].begin : m_bytes.size();
        ranges.emplace_back(m_lines[sec.header].begin, to);
    }
    return without(ranges);
}

// Copies the gaps between ranges: {5, 9} and {12, 15} keep bytes 0-4, 9-11 and everything from 15.
// The ranges must ascend without overlap, or from - kept would wrap to a huge length.
std::optional<std::string> ProfileText::without(const std::vector<std::pair<size_t, size_t>>& ranges) const {
    if (ranges.empty())
        return std::nullopt;
    std::string out;
    size_t kept = 0;
    for (const auto& [from, to] : ranges) {
        out.append(m_bytes, kept, from - kept);
        kept = to;
    }
    out.append(m_bytes, kept, std::string::npos);
    return out;
}

std::optional<std::string> ProfileText::withSectionLines(std::string_view section,
                                                         const std::vector<std::string_view>& lines) const {
    section = trimSpaces(section);
    std::string body;
    for (std::string_view line : lines) {
        body += line;
        if (!endsLine(line))
            body += kLineEnd;
    }
    const auto s = findSection(section);
    if (!s)
        return appendedSection(section, body);
    const Section& sec = m_sections[*s];
    const Line& header = m_lines[sec.header];
    // Replacement stops after the last non-blank line, so old comments are replaced while trailing
    // blank lines stay. When the section is only a header, last is that header, the range is empty
    // and the body is inserted behind it.
    const Line& last = m_lines[lastContentLine(sec)];
    std::string insert;
    if (header.next == header.end)
        insert += kLineEnd;
    insert += body;
    const size_t from = header.next;
    const size_t to = last.next;
    if (from <= to && std::string_view(m_bytes).substr(from, to - from) == insert)
        return std::nullopt;
    return splice(from, std::max(from, to), insert);
}

} // namespace winglue::profile
