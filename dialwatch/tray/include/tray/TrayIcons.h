#pragma once

#include "winglue/InstanceLock.h"

#include <QIcon>

#include <filesystem>
#include <memory>

namespace winglue {
class DesktopServices;
}

namespace tray {

// The tray's icon, drawn for the notification area's sizes from the compiled-in picture; the
// active one is shown in turn with it while a log check runs.
QIcon trayIcon();
QIcon trayActiveIcon();

// Takes the lock of the running copy for the program directory (winglue::InstanceLock) and
// answers it, to be kept for the life of the process; a second copy says in a box that the tray
// monitor runs already, and answers null.
std::unique_ptr<winglue::InstanceLock> startsAlone(const std::filesystem::path& programDir,
                                                   winglue::DesktopServices& desktop);

} // namespace tray
