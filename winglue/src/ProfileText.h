#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace winglue::profile {

// ASCII letters folded to lower case; other bytes are kept, so 8-bit names match exactly.
void foldInto(std::string& out, std::string_view text);

// One parsed image of a settings file. The bytes are kept exactly as read; every edit
// produces new bytes that differ from the old only in the lines the edit touches, so comments,
// blank lines, odd lines and line ends the user wrote survive a write.
class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string bytes);

    const std::string& bytes() const { return m_bytes; }

    // The value of the first key of that name in the first section of that name, blanks
    // around it removed and one pair of matching outer quotes taken off; nullopt when the
    // section or the key is missing. Names are matched ignoring case and blanks around them.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

    // The lines of the first section of that name as the section read delivers them: every
    // non-blank line except comments, blanks around it removed, each followed by one NUL.
    std::string sectionEntries(std::string_view section) const;

    // How many lines the file holds that are neither blank nor comments: section headers,
    // entries and other text. No list of sections or keys can have more members.
    size_t contentLineCount() const;

    // Edits. Each returns the new bytes of the whole file, or nullopt when nothing changes.
    std::optional<std::string> withValue(std::string_view section, std::string_view key,
                                         std::string_view value) const;
    // Deletes take every copy: each key of the name in the section, each section of the name.
    std::optional<std::string> withoutKey(std::string_view section, std::string_view key) const;
    std::optional<std::string> withoutSection(std::string_view section) const;
    // Replaces the body of the section with the given lines (each written followed by CR LF
    // unless it already ends a line), creating the section when it is missing.
    std::optional<std::string> withSectionLines(std::string_view section,
                                                const std::vector<std::string_view>& lines) const;

private:
    enum class Kind : uint8_t { Blank, Header, Comment, Entry, Text };
    struct Line {
        size_t begin; // first byte of the line
        size_t end;   // one past the last byte before the line end
        size_t next;  // first byte of the following line (end plus the CR, LF or CR LF)
        Kind kind;
        std::string_view name;  // section name (Header) or key (Entry), blanks trimmed
        std::string_view value; // Entry: value with blanks trimmed, quotes still on
    };
    struct Section {
        size_t header; // index of the header line
        size_t end;    // index one past the last line of the section
    };

    void parse();
    std::optional<size_t> findSection(std::string_view section) const;
    std::optional<size_t> findKey(const Section& section, std::string_view key) const;
    // Index of the line after which a new line of the section goes: its last non-blank line.
    size_t lastContentLine(const Section& section) const;
    // Where a new section starts, and what must come before its header.
    std::string appendedSection(std::string_view section, std::string_view body) const;
    std::string splice(size_t from, size_t to, std::string_view insert) const;
    // The bytes without the given ascending, disjoint ranges; nullopt when there are none.
    std::optional<std::string> without(const std::vector<std::pair<size_t, size_t>>& ranges) const;

    std::string m_bytes;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    // First section of each folded name.
    std::unordered_map<std::string, size_t> m_sectionIndex;
    // "folded section \n folded key" of the first section of that name -> line of the first key.
    std::unordered_map<std::string, size_t> m_keyIndex;
    mutable std::string m_scratch;
};

} // namespace winglue::profile
