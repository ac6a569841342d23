#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace winglue {

// The settings file of both programs: a private-profile (INI) file bound to one path.
// Members that fail throw winglue::RuntimeError carrying the run-time error number.
//
// The file is 8-bit text: "[section]" header lines and "key=value" lines. Section and key
// names match without regard to ASCII letter case and to blanks around them; only the first
// section of a name, and in it the first key of a name, is seen. A value loses the blanks around
// it and one pair of matching outer quotes when read; otherwise values are bytes, written and
// read back exactly. Lines starting with ";" are comments. Reading accepts CR LF, LF or CR line
// ends; writing uses CR LF and changes only the lines it replaces, adds or removes, so comments
// and layout written by hand survive. A new section is appended after an empty line.
//
// Every write re-reads the file under an advisory lock (a FileLock on ".<name>.lock" beside the
// file), applies its change, writes a temporary file beside the file, syncs it and renames it
// into place: the file is always the old or the new one, and neither program loses the other's
// keys. A write that cannot be made (directory missing or not writable, a lock file that cannot
// be opened, a lock another process keeps for more than five seconds) changes nothing and, except
// for WriteSec's own file creation, reports nothing. Reads keep the parsed file, and the
// file itself open, and parse again only when it lost its name (replaced or removed) or its
// device, inode, size or modification time changed: one fstat per read.
//
// Not thread-safe: one instance belongs to one thread, as in both programs.
class Ini {
public:
    Ini();
    ~Ini();
    Ini(const Ini&) = delete;
    Ini& operator=(const Ini&) = delete;

    std::string IniName() const;
    void setIniName(std::string strNewFile);

    void WriteSec(std::string_view strSection, std::string_view strValue);
    void WriteINI(std::string_view strSection, std::string_view strKey, std::string_view strValue);
    std::string ReadSec(std::string_view strSection);
    std::string ReadINI(std::string_view strSection, std::string_view strKey);
    int32_t ReadINIint(std::string_view strSection, std::string_view strKey, int32_t nDefault);
    void DeliniSec(std::string_view strSection);
    void DeliniKey(std::string_view strSection, std::string_view strKey);
    int32_t Count(bool bSection, std::string_view sSection = "");
    bool iEOF();
    std::string EnumKey(std::string_view sSection, int16_t IDX);

    // How many lines of the file are neither blank nor comments (section headers, entries and
    // other text), from the parsed image: no extra read when the file is unchanged. A numbered
    // list of sections or keys can hold no more real entries than this.
    int32_t LineCount();

    // A number that changes whenever the file's content may have changed (a write through any
    // Ini, by this or the other program, or an edit by hand). Cheap enough to ask on every
    // priced call, so that callers can keep values derived from the settings between calls.
    //
    // Writes through any Ini increment a counter kept in the lock file and mapped into every
    // process, so they are seen at once; the usual call is that load plus a read of the coarse
    // monotonic clock. Edits by other tools are noticed by looking at the file at most every
    // 200 ms. When the lock file cannot be mapped, every call looks at the file (one stat).
    // It may also change when nothing did; callers only compare it for equality.
    uint64_t generation();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace winglue
