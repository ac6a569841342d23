#pragma once

// A directory of one fuzzing process, made on first use and removed when the process ends, and
// the writing of a whole file into it.
#include "check.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzing {

inline std::string& scratchName() {
    static std::string dir;
    return dir;
}

inline const std::filesystem::path& scratchDirectory() {
    static const std::filesystem::path path = [] {
        // The store's writer syncs the file and its directory: on a memory file system that costs
        // little.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string dir = (base / "dialmeter-fuzz-XXXXXX").string();
        if (!::mkdtemp(dir.data()))
            std::abort();
        scratchName() = dir;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchName(), ignored);
        });
        return std::filesystem::path(dir);
    }();
    return path;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        FUZZ_CHECK(n > 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

inline std::string readFile(const std::filesystem::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The input cut at its first line "----": the store before it, the modem log after it.
inline std::pair<std::string_view, std::string_view> storeAndLog(std::string_view input) {
    constexpr std::string_view mark = "\n----\n";
    const std::size_t at = input.find(mark);
    if (at == std::string_view::npos)
        return {input, {}};
    return {input.substr(0, at + 1), input.substr(at + mark.size())};
}

} // namespace fuzzing
