#pragma once

#include "winglue/ActionResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace winglue {

class DesktopServices;

enum ShutdownFlags : int32_t {
    shutWinLOGOFF = 0,
    shutWinSHUTDOWN = 1,
    shutWinREBOOT = 2,
    shutWinFORCE = 4,
};

struct ShutdownOptions {
    // The login session that log-off ends; empty means the user's sessions (by user id).
    std::string sessionId = currentSessionId();
    std::string userId = currentUserId();

    static std::string currentSessionId();
    static std::string currentUserId();
};

struct ShutdownCommand {
    std::string program;
    std::vector<std::string> arguments;

    bool operator==(const ShutdownCommand&) const = default;
};

// Log-off ends the login session through loginctl; shut-down and restart go to systemctl, which
// with shutWinFORCE added ignores the inhibitors that programs hold. Restart wins over shut-down
// when both are given; nullopt for flags that name none of the three.
std::optional<ShutdownCommand> shutdownCommand(int32_t uFlags, const ShutdownOptions& options);

// Starts the command through the desktop without waiting; what it then does is not examined.
// Flags that name no action are error 5, a command that cannot start error 53; the caller tells
// the user.
ActionResult shutdownSystem(DesktopServices& desktop, const ShutdownOptions& options, int32_t uFlags);

} // namespace winglue
