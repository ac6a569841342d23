#pragma once

#include <filesystem>

namespace winglue {

// The directory that holds "Dialmeter.ini", "Modem.dat" and "~Dm.tmp". Both programs decide it
// the same way: the executables' own directory when it is writable (a portable install),
// otherwise $XDG_DATA_HOME/dialmeter (by default ~/.local/share/dialmeter), created when missing.
std::filesystem::path programDirectory(const std::filesystem::path& executableDirectory);

// The directory of the running executable (from /proc/self/exe).
std::filesystem::path executableDirectory();

} // namespace winglue
