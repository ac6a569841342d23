#pragma once

#include "winglue/DialupFactory.h"

#include <filesystem>
#include <string_view>
#include <vector>

// The entry of the NetworkManager plug-in module: fills in the hooks of its back end. The module
// is built by the same compiler as the program that loads it, so C++ types cross the boundary.
extern "C" void dialmeter_network_manager_hooks_v1(winglue::NetworkManagerHooks* hooks);

namespace winglue {

// The file name of the NetworkManager plug-in module.
inline constexpr std::string_view networkManagerPluginName = "dialmeter-networkmanager.so";

// Where a program in `executableDirectory` looks for the plug-in, in order: beside itself (a build
// tree, a portable install), then in the installed library directory.
std::vector<std::filesystem::path>
networkManagerPluginCandidates(const std::filesystem::path& executableDirectory);

// Hooks that load the plug-in from the first of `candidates` that loads, when a dial-up service
// or the connection names are first asked for, and hand on to it. When no candidate loads, the
// service is missing (nullptr) and the names are empty: the program then goes on as one built
// without the back end. The module stays loaded until the program ends.
NetworkManagerHooks lazyNetworkManagerHooks(std::vector<std::filesystem::path> candidates);

} // namespace winglue
