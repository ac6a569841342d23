/*
 * Picks the folder for the program's data: the executable's own folder for a portable install,
 * otherwise a dialmeter folder under the user's data directory. programDirectoryOf only works out
 * the path, while programDirectory also creates it; the input is meant to come from
 * executableDirectory, whose empty result on failure leads to the per-user folder.
 */
#include "winglue/ProgramDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace winglue {

namespace {

// A portable install: a folder the user owns and may write to, outside the system's /usr (which
// root owns and may write to as well).
bool isPortableInstall(const std::filesystem::path& executableDirectory) {
    if (executableDirectory.empty() || ::access(executableDirectory.c_str(), W_OK) != 0)
        return false;
    struct stat info {};
    if (::stat(executableDirectory.c_str(), &info) != 0 || info.st_uid != ::geteuid())
        return false;
    std::error_code error;
    // Links are resolved first, so a path that merely points into /usr counts as /usr. The
    // comparison goes by path component: /usr/local/bin is inside, /usr2/app is not.
    const std::filesystem::path real = std::filesystem::weakly_canonical(executableDirectory, error);
    if (error)
        return false;
    const std::filesystem::path usr = "/usr";
    return std::mismatch(usr.begin(), usr.end(), real.begin(), real.end()).first != usr.end();
}

} // namespace

std::filesystem::path programDirectoryOf(const std::filesystem::path& executableDirectory) {
    if (isPortableInstall(executableDirectory))
        return executableDirectory;
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is ignored, since it would move with the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return base / "dialmeter";
}

std::filesystem::path programDirectory(const std::filesystem::path& executableDirectory) {
    std::filesystem::path directory = programDirectoryOf(executableDirectory);
    // A failed creation is not reported here; the path is returned regardless and the caller's
    // first file access will show it.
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
