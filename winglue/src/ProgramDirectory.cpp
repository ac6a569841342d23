#include "winglue/ProgramDirectory.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace winglue {

std::filesystem::path programDirectory(const std::filesystem::path& executableDirectory) {
    if (!executableDirectory.empty() && ::access(executableDirectory.c_str(), W_OK) == 0)
        return executableDirectory;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    std::filesystem::path directory = base / "dialmeter";
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    return directory;
}

std::filesystem::path executableDirectory() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

} // namespace winglue
