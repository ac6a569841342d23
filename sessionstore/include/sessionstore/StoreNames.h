#pragma once

#include <filesystem>
#include <string_view>

namespace sessionstore {

// The session store, and the report file the main program writes beside it. Both live in the
// program directory (winglue::programDirectory: the executables' own directory for a portable
// install, else $XDG_DATA_HOME/dialmeter).
inline constexpr std::string_view StoreFileName = "Modem.dat";
inline constexpr std::string_view ReportFileName = "~Dm.tmp";
// The lock file every rewrite of a store that is no link holds (storeLockPath: a store that is a
// link is locked beside the file it ends at, under that file's name).
inline constexpr std::string_view StoreLockName = ".Modem.dat.lock";

inline std::filesystem::path storePath(const std::filesystem::path& programDir) {
    return programDir / StoreFileName;
}
inline std::filesystem::path reportPath(const std::filesystem::path& programDir) {
    return programDir / ReportFileName;
}

} // namespace sessionstore
