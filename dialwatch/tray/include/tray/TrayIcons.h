#pragma once

#include <QIcon>

#include <filesystem>

namespace winglue {
class DesktopServices;
}

namespace tray {

// The tray's icon, drawn for the notification area's sizes from the compiled-in picture; the
// active one is shown in turn with it while a log check runs.
QIcon trayIcon();
QIcon trayActiveIcon();

// Takes a second running copy for the same program directory: false when one holds it already.
// The lock goes with the process.
bool takeInstanceLock(const std::filesystem::path& programDir);
// Takes the lock; a second copy says in a box that the tray monitor runs already, and answers
// false.
bool startsAlone(const std::filesystem::path& programDir, winglue::DesktopServices& desktop);

} // namespace tray
