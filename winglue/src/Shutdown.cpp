/*
 * Translates shut-down flags into a systemctl or loginctl command and starts it through the
 * desktop. shutdownCommand makes the choice without side effects; shutdownSystem runs the result
 * and does nothing when the flags name no action.
 */
#include "winglue/Shutdown.h"

#include "SystemFiles.h"
#include "winglue/Desktop.h"

#include <unistd.h>

namespace winglue {

namespace {
// Also taken as a shut-down: the power-off and force-if-hung flags of the same family.
constexpr int32_t powerOffFlag = 8;
constexpr int32_t forceIfHungFlag = 16;
} // namespace

std::string ShutdownOptions::currentSessionId() {
    return glue::environment("XDG_SESSION_ID");
}

std::string ShutdownOptions::currentUserId() {
    return std::to_string(::getuid());
}

std::optional<ShutdownCommand> shutdownCommand(int32_t uFlags, const ShutdownOptions& options) {
    bool force = (uFlags & (shutWinFORCE | forceIfHungFlag)) != 0;
    // The force flags are taken out first because log-off is compared as a whole value, not tested
    // as a bit.
    int32_t action = uFlags & ~(shutWinFORCE | forceIfHungFlag);
    auto systemctl = [force](const char* verb) {
        ShutdownCommand command{"systemctl", {verb}};
        // With -i, systemctl goes ahead despite inhibitor locks held by programs.
        if (force)
            command.arguments.push_back("-i");
        return command;
    };
    if (action == shutWinLOGOFF) {
        if (!options.sessionId.empty())
            return ShutdownCommand{"loginctl", {"terminate-session", options.sessionId}};
        // Without a session id this ends all the user's sessions, not just the current one.
        return ShutdownCommand{"loginctl", {"terminate-user", options.userId}};
    }
    // Tested before power-off, so a reboot wins when both are asked for.
    if (action & shutWinREBOOT)
        return systemctl("reboot");
    if (action & (shutWinSHUTDOWN | powerOffFlag))
        return systemctl("poweroff");
    return std::nullopt;
}

void shutdownSystem(DesktopServices& desktop, const ShutdownOptions& options, int32_t uFlags) {
    if (std::optional<ShutdownCommand> command = shutdownCommand(uFlags, options))
        desktop.startProgram(command->program, command->arguments);
}

} // namespace winglue
