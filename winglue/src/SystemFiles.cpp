/*
 * Wraps file access, program search and environment lookup so that failure comes back as a plain
 * result: nullopt, false or an empty string. RuntimeErrors raised while reading or replacing a
 * file end here.
 */
#include "SystemFiles.h"

#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace winglue::glue {

namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) {
    try {
        return readFileIfExists(path, "the file");
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

bool writeFileAtomically(const fs::path& path, std::string_view content) {
    std::error_code ec;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    try {
        replaceFile(path, content, "the file");
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

std::string findProgram(std::string_view name, std::string_view searchPath) {
    while (true) {
        size_t colon = searchPath.find(':');
        std::string_view dir = searchPath.substr(0, colon);
        // Empty entries, as in "/usr/bin::/bin", are skipped and not taken for the current
        // directory.
        if (!dir.empty()) {
            fs::path candidate = fs::path(dir) / name;
            std::error_code ec;
            // A directory of that name, or a file without execute permission, does not end the
            // search.
            if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
        if (colon == std::string_view::npos)
            return "";
        searchPath.remove_prefix(colon + 1);
    }
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace winglue::glue
