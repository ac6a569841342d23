#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace winglue {

// Where a program in `executableDirectory` looks for one of its plug-in modules, in order: beside
// itself (a build tree, a portable install), then in the installed library directory, found from
// the program's own directory so that an install may move.
std::vector<std::filesystem::path> pluginCandidates(const std::filesystem::path& executableDirectory,
                                                    std::string_view fileName);

// The entry `symbol` of the first of `candidates` that loads and has it; nullptr when none does,
// with the loader's reason for each candidate that failed in `failure` (when given). The module
// that answers stays loaded until the program ends.
void* loadPluginEntry(const std::vector<std::filesystem::path>& candidates, const char* symbol,
                      std::string* failure = nullptr);

// The entry `symbol` of the module that holds `entry` (an entry loadPluginEntry gave); nullptr when
// that module has none.
void* siblingPluginEntry(const void* entry, const char* symbol);

} // namespace winglue
