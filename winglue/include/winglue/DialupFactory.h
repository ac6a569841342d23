#pragma once

#include "winglue/Dialup.h"
#include "winglue/PppdDialup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace winglue {

// The NetworkManager back end lives in its own library (it needs D-Bus); a program that links
// it hands these in, and without them only pppd and the simulated back end exist.
struct NetworkManagerHooks {
    std::function<std::unique_ptr<DialupService>()> makeService;
    std::function<std::vector<std::string>()> connectionNames;
};

enum class DialupKind { Simulated, Pppd, NetworkManager };

// A simulated state file in the program directory wins; otherwise pppd while a ppp link is up,
// else NetworkManager when it answers, else pppd.
DialupKind chooseDialup(bool simulatedStateFile, bool pppLinkUp, bool networkManagerReachable);

struct DialupOptions {
    PppdOptions pppd;
    NetworkManagerHooks networkManager;
};

// The simulated back end when programDir holds SimulatedDialup::stateFileName. Otherwise a
// service that makes the choice between pppd and NetworkManager again on every call, so that a
// link brought up by either after start-up is still seen.
std::unique_ptr<DialupService> makeDialupService(const std::filesystem::path& programDir,
                                                 DialupOptions options = {});

} // namespace winglue
