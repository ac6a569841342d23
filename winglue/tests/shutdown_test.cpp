/*
 * Checks which command a set of shutdown flags leads to, and that the command is then handed to
 * the desktop. shutdownCommand only chooses a program and its arguments, while shutdownSystem is
 * judged by what the recording desktop lists as started.
 */
#include "testsupport/RecordingDesktop.h"
#include "winglue/Shutdown.h"

#include "winglue/Desktop.h"

#include <gtest/gtest.h>

using namespace winglue;

namespace {

TEST(ShutdownTest, FlagsPickTheCommand) {
    ShutdownOptions session{"c7", "1000"};
    ShutdownOptions noSession{"", "1000"};
    struct Case {
        int32_t flags;
        // Held by reference, so session and noSession must outlive the table.
        const ShutdownOptions& options;
        std::optional<ShutdownCommand> expected;
    };
    // Force adds "-i" to poweroff and reboot but changes nothing for a logoff. Reboot wins when
    // shutdown is set too. Without a session id the logoff falls back to ending the user's
    // sessions, and 32 selects no command.
    const Case cases[] = {
        {shutWinLOGOFF, session, ShutdownCommand{"loginctl", {"terminate-session", "c7"}}},
        {shutWinLOGOFF | shutWinFORCE, session, ShutdownCommand{"loginctl", {"terminate-session", "c7"}}},
        {shutWinLOGOFF, noSession, ShutdownCommand{"loginctl", {"terminate-user", "1000"}}},
        {shutWinSHUTDOWN, session, ShutdownCommand{"systemctl", {"poweroff"}}},
        {shutWinSHUTDOWN | shutWinFORCE, session, ShutdownCommand{"systemctl", {"poweroff", "-i"}}},
        {shutWinREBOOT, session, ShutdownCommand{"systemctl", {"reboot"}}},
        {shutWinREBOOT | shutWinFORCE, session, ShutdownCommand{"systemctl", {"reboot", "-i"}}},
        {shutWinSHUTDOWN | shutWinREBOOT, session, ShutdownCommand{"systemctl", {"reboot"}}},
        {32, session, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shutdownCommand(c.flags, c.options), c.expected) << c.flags;
}

TEST(ShutdownTest, CommandIsStartedThroughTheDesktop) {
    testsupport::RecordingDesktop desktop;
    shutdownSystem(desktop, ShutdownOptions{"c7", "1000"}, shutWinREBOOT | shutWinFORCE);
    // These flags yield no command, so the count below stays at one from the call before.
    shutdownSystem(desktop, ShutdownOptions{"c7", "1000"}, 32);
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0].program, "systemctl");
    EXPECT_EQ(desktop.started[0].arguments, (std::vector<std::string>{"reboot", "-i"}));
}

} // namespace
