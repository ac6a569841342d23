#pragma once

#include "winglue/InstanceLock.h"

#include <QIcon>

#include <filesystem>
#include <memory>

namespace winglue {
class DesktopServices;
}

namespace tray {

// The tray's icon, drawn for the notification area's sizes from the compiled-in picture, and the
// active one.
QIcon trayIcon();
QIcon trayActiveIcon();

// The state of the call the icon shows: the tray's icon while idle, the active one while a call
// is up, each with a dot in its corner while dialling (amber) or counting down to the hang-up
// (red). While a log check runs the state's icon blinks with the transparent one.
enum class CallState { Idle, Dialing, Connected, CountingDown };
QIcon callStateIcon(CallState state);
QIcon transparentIcon();

// Takes the lock of the running copy for the program directory (winglue::InstanceLock) and
// answers it, to be kept for the life of the process; a second copy says in a box that the tray
// monitor runs already, and answers null.
std::unique_ptr<winglue::InstanceLock> startsAlone(const std::filesystem::path& programDir,
                                                   winglue::DesktopServices& desktop);

} // namespace tray
