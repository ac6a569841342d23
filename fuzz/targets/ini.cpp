// The settings reader and writer over a file holding the input: every section and key the file
// names is read, then a write, a read back and a delete check that a write changes only its own
// key.
#include "winglue/Ini.h"
#include "check.h"
#include "winglue/RuntimeError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string& fuzzDirectory() {
    static std::string dir;
    return dir;
}

// One directory for the whole run, removed when the process ends.
const std::string& settingsPath() {
    static const std::string path = [] {
        // Every write syncs the file and its directory: on a memory file system that costs little.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string dir = (base / "dialmeter-fuzz-ini-XXXXXX").string();
        if (!::mkdtemp(dir.data()))
            std::abort();
        fuzzDirectory() = dir;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(fuzzDirectory(), ignored);
        });
        return dir + "/Dialmeter.ini";
    }();
    return path;
}

void writeFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        FUZZ_CHECK(n > 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

bool plainName(std::string_view name) {
    if (name.empty() || name.size() > 40)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// A name as the file matches it: cut at a NUL, blanks around it gone, letters in one case.
std::string folded(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    const std::size_t first = name.find_first_not_of(" \t\v");
    name = first == std::string_view::npos ? std::string_view() : name.substr(first);
    name = name.substr(0, name.find_last_not_of(" \t\v") + 1);
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

struct Names {
    std::vector<std::string> sections;
    std::vector<std::pair<std::string, std::string>> keys; // section, key
};

// Section and key names as the file seems to hold them, read loosely: what matters is that the
// reader is asked about names the file does contain.
Names namesIn(std::string_view bytes) {
    Names names;
    std::string section;
    std::size_t pos = 0;
    while (pos < bytes.size() && names.keys.size() < 64) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.find(']') != std::string_view::npos) {
            section = std::string(line.substr(1, line.find(']') - 1));
            names.sections.push_back(section);
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos && eq > 0) {
            names.keys.emplace_back(section, std::string(line.substr(0, eq)));
        }
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string& path = settingsPath();
    writeFile(path, input);
    const Names names = namesIn(input);

    winglue::Ini ini;
    ini.setIniName(path);
    std::vector<std::string> before;
    for (const auto& [section, key] : names.keys) {
        before.push_back(ini.ReadINI(section, key));
        (void)ini.ReadINIint(section, key, -1);
    }
    for (const std::string& section : names.sections) {
        (void)ini.ReadSec(section);
        for (int16_t i = 0; i < 4; ++i) {
            try {
                (void)ini.EnumKey(section, i);
            } catch (const winglue::RuntimeError& error) {
                FUZZ_CHECK(error.number() == 5);
                break;
            }
        }
        (void)ini.Count(false, section);
    }
    (void)ini.Count(true);
    FUZZ_CHECK(ini.LineCount() >= 0);

    // A second reader of the same file reads the same.
    {
        winglue::Ini other;
        other.setIniName(path);
        for (std::size_t i = 0; i < names.keys.size(); ++i)
            FUZZ_CHECK(other.ReadINI(names.keys[i].first, names.keys[i].second) == before[i]);
    }

    // A write of a plain key reads back and leaves every key of every other section as it was.
    std::string section = "Fuzz", key = "Key";
    for (const auto& [s, k] : names.keys)
        if (plainName(s) && plainName(k)) {
            section = s;
            key = k;
            break;
        }
    const std::string value = "value" + std::to_string(size);
    ini.WriteINI(section, key, value);
    FUZZ_CHECK(ini.ReadINI(section, key) == value);
    for (std::size_t i = 0; i < names.keys.size(); ++i) {
        const auto& [s, k] = names.keys[i];
        if (folded(s) != folded(section))
            FUZZ_CHECK(ini.ReadINI(s, k) == before[i]);
    }
    ini.DeliniKey(section, key);
    FUZZ_CHECK(ini.ReadINI(section, key).empty());
    ini.DeliniSec(section);
    FUZZ_CHECK(ini.ReadSec(section).find_first_not_of('\0') == std::string::npos);
    return 0;
}
