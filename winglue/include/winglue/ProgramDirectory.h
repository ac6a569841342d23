#pragma once

#include <filesystem>

namespace winglue {

// The directory that holds "Dialmeter.ini", "Modem.dat" and "~Dm.tmp". Both programs decide it
// the same way: the executables' own directory for a portable install, that is one the user owns
// and may write to, outside /usr; otherwise $XDG_DATA_HOME/dialmeter (an absolute XDG_DATA_HOME),
// else ~/.local/share/dialmeter. An installed program (under /usr, or in a folder the user does
// not own) never keeps its files beside itself. Nothing is created.
std::filesystem::path programDirectoryOf(const std::filesystem::path& executableDirectory);

// programDirectoryOf, the directory created when missing.
std::filesystem::path programDirectory(const std::filesystem::path& executableDirectory);

// The directory of the running executable (from /proc/self/exe).
std::filesystem::path executableDirectory();

} // namespace winglue
