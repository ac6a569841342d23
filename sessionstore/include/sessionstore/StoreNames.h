#pragma once

#include <filesystem>
#include <string_view>

namespace sessionstore {

// The session store, and the report file the main program writes beside it. Both live in the
// program directory (winglue::programDirectory: the executables' own directory when it is
// writable, else $XDG_DATA_HOME/dialmeter).
inline constexpr std::string_view StoreFileName = "Modem.dat";
inline constexpr std::string_view ReportFileName = "~Dm.tmp";
// The advisory lock every rewrite of the store holds, beside the store.
inline constexpr std::string_view StoreLockName = ".Modem.dat.lock";

inline std::filesystem::path storePath(const std::filesystem::path& programDir) {
    return programDir / StoreFileName;
}
inline std::filesystem::path reportPath(const std::filesystem::path& programDir) {
    return programDir / ReportFileName;
}

} // namespace sessionstore
