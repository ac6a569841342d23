#include "winglue/Ini.h"

#include "ProfileStore.h"
#include "ProfileText.h"
#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"
#include "winglue/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winglue {

namespace {

// The read buffer the members hand to the profile functions: 255 characters and a NUL.
constexpr size_t kBufferSize = 256;

constexpr int kInvalidArgument = 5;
constexpr int kFileNotFound = 53;
constexpr int kPathFileAccess = 75;

// Names and values cross to the profile functions as C strings: an embedded NUL ends them.
std::string_view cString(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// A value written through WriteINI is one line of the file; a line break in it would start new
// lines, even new sections, and so corrupt settings it does not own. It is cut there.
std::string_view oneLine(std::string_view text) {
    text = cString(text);
    return text.substr(0, text.find_first_of("\r\n"));
}

bool hasName(std::string_view name) {
    return !trimSpaces(name).empty();
}

// Leading spaces go, as the callers trim the returned buffer; the text ends at the first NUL.
std::string fromBuffer(std::string_view buffer) {
    while (!buffer.empty() && buffer.front() == ' ')
        buffer.remove_prefix(1);
    return std::string(cString(buffer));
}

// The integer reading of a value: optional leading blanks (any control character too), then the
// leading whole number, wrapping around in 32 bits as the platform does; 0 when there is none.
int32_t profileInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    const std::optional<WholeNumber> number = leadingWholeNumber(text.substr(i));
    return number ? number->wrapped32() : 0;
}

// Count's own numbers, those of a text file opened for reading: 53 when it is not there, 75 for
// every other failure.
std::string readWholeFile(const std::string& path, int& error) {
    error = 0;
    const FileDescriptor file(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = file.get();
    if (fd < 0) {
        error = (path.empty() || errno == ENOENT || errno == ENOTDIR) ? kFileNotFound : kPathFileAccess;
        return {};
    }
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = kPathFileAccess;
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}

} // namespace

struct Ini::Impl {
    profile::ProfileStore store;
    bool eof = false;

    // The section as the section read delivers it into a 256-character buffer: its lines, a NUL
    // after each and a closing NUL; what does not fit is cut so that two NULs still end it.
    std::string sectionBuffer(std::string_view section) {
        std::string buffer;
        section = cString(section);
        if (hasName(section))
            buffer = store.current().sectionEntries(section);
        if (buffer.size() + 1 > kBufferSize) {
            buffer.resize(kBufferSize - 2);
            buffer.append(2, '\0');
        }
        buffer.resize(kBufferSize, '\0');
        return buffer;
    }

    std::optional<std::string_view> value(std::string_view section, std::string_view key) {
        section = cString(section);
        key = cString(key);
        if (!hasName(section) || !hasName(key))
            return std::nullopt;
        return store.current().value(section, key);
    }
};

Ini::Ini() : m_impl(std::make_unique<Impl>()) {}

Ini::~Ini() = default;

std::string Ini::IniName() const {
    return m_impl->store.path();
}

void Ini::setIniName(std::string strNewFile) {
    m_impl->store.setPath(std::move(strNewFile));
}

void Ini::WriteINI(std::string_view strSection, std::string_view strKey, std::string_view strValue) {
    const std::string_view section = cString(strSection);
    const std::string_view key = cString(strKey);
    if (!hasName(section) || !hasName(key))
        return;
    const std::string_view value = oneLine(strValue);
    m_impl->store.modify([&](const profile::ProfileText& now) { return now.withValue(section, key, value); });
}

std::string Ini::ReadINI(std::string_view strSection, std::string_view strKey) {
    const auto value = m_impl->value(strSection, strKey);
    if (!value)
        return {};
    return fromBuffer(value->substr(0, kBufferSize - 1));
}

int32_t Ini::ReadINIint(std::string_view strSection, std::string_view strKey, int32_t nDefault) {
    const auto value = m_impl->value(strSection, strKey);
    if (!value || value->empty())
        return nDefault;
    return profileInt(*value);
}

void Ini::DeliniSec(std::string_view strSection) {
    const std::string_view section = cString(strSection);
    if (!hasName(section))
        return;
    m_impl->store.modify([&](const profile::ProfileText& now) { return now.withoutSection(section); });
}

void Ini::DeliniKey(std::string_view strSection, std::string_view strKey) {
    const std::string_view section = cString(strSection);
    const std::string_view key = cString(strKey);
    if (!hasName(section) || !hasName(key))
        return;
    m_impl->store.modify([&](const profile::ProfileText& now) { return now.withoutKey(section, key); });
}

std::string Ini::ReadSec(std::string_view strSection) {
    std::string buffer = m_impl->sectionBuffer(strSection);
    buffer.erase(0, buffer.find_first_not_of(' '));
    return buffer;
}

std::string Ini::EnumKey(std::string_view sSection, int16_t IDX) {
    const std::string buffer = m_impl->sectionBuffer(sSection);
    size_t pos = 0;
    for (int index = 0;; ++index) {
        const size_t nul = buffer.find('\0', pos);
        if (nul == std::string::npos)
            throw RuntimeError(kInvalidArgument);
        if (index == IDX) {
            if (nul + 1 < buffer.size() && buffer[nul + 1] == '\0')
                m_impl->eof = true;
            return buffer.substr(pos, nul - pos);
        }
        pos = nul + 1;
    }
}

bool Ini::iEOF() {
    const bool eof = m_impl->eof;
    m_impl->eof = false;
    return eof;
}

int32_t Ini::Count(bool bSection, std::string_view sSection) {
    int error = 0;
    const std::string bytes = readWholeFile(m_impl->store.path(), error);
    if (error)
        throw RuntimeError(error);
    // Lines as a sequential text read sees them: a line ends at CR or CR LF.
    int32_t count = 0;
    bool inSection = false;
    std::string framed;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\r', pos);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (pos < bytes.size() && bytes[pos] == '\n' && end < bytes.size())
            ++pos;
        if (bSection) {
            if (!line.empty() && line.front() == '[' && line.back() == ']')
                ++count;
            continue;
        }
        if (line.empty())
            inSection = false;
        else if (inSection)
            ++count;
        framed.clear();
        if (!line.empty())
            framed += line.front();
        framed += sSection;
        if (!line.empty())
            framed += line.back();
        if (line == framed)
            inSection = true;
    }
    return count;
}

void Ini::WriteSec(std::string_view strSection, std::string_view strValue) {
    const std::string_view section = cString(strSection);
    const std::string path = m_impl->store.path();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        m_impl->store.createIfMissing();
        if (path.empty() || ::stat(path.c_str(), &st) != 0)
            throw RuntimeError(path.empty() ? kFileNotFound : kPathFileAccess);
    }
    if (st.st_size == 0) {
        // An empty file first gets the first pair alone, so that the section exists.
        const size_t eq = strValue.find('=');
        const size_t lineEnd = strValue.find("\r\n");
        if (eq == std::string_view::npos || lineEnd == std::string_view::npos || lineEnd < eq + 1)
            throw RuntimeError(kInvalidArgument);
        WriteINI(section, strValue.substr(0, eq), strValue.substr(eq + 1, lineEnd - eq - 1));
    }
    if (!hasName(section))
        return;
    // The section text is a list of strings ended by an empty one; CR LF inside a string
    // stays, so a text of CR LF separated pairs becomes that many lines.
    std::vector<std::string_view> lines;
    std::string_view rest = strValue;
    while (!rest.empty()) {
        const size_t nul = rest.find('\0');
        const std::string_view item = rest.substr(0, nul);
        if (item.empty())
            break;
        lines.push_back(item);
        if (nul == std::string_view::npos)
            break;
        rest.remove_prefix(nul + 1);
    }
    m_impl->store.modify(
        [&](const profile::ProfileText& now) { return now.withSectionLines(section, lines); });
}

int32_t Ini::LineCount() {
    const size_t count = m_impl->store.current().contentLineCount();
    return static_cast<int32_t>(std::min<size_t>(count, INT32_MAX));
}

uint64_t Ini::generation() {
    return m_impl->store.generation();
}

} // namespace winglue
