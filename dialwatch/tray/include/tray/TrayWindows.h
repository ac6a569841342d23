#pragma once

#include <string>

namespace tray {

// The windows, menu and timers around the tray's logic.
class TrayWindows {
public:
    virtual ~TrayWindows() = default;
    // The modem log chooser: a full path, or "" when the user chose nothing.
    virtual std::string chooseModemLog(const std::string& prompt) = 0;
    // frmTimer, not modal; shown again when it is open already.
    virtual void showOptions() = 0;
    virtual void closeOptions() = 0;
    // frmInfos, not modal.
    virtual void showInfos() = 0;
    // mnuPopUp at the mouse position.
    virtual void showPopupMenu() = 0;
    // mnuDialmeter, mnuOption, mnuRefresh and mnuExit together.
    virtual void setMenuEnabled(bool enabled) = 0;
    virtual void setRunEnabled(bool enabled) = 0;
    virtual void setLastConnectTimer(bool running) = 0;
    // The hidden form closes: the program ends.
    virtual void close() = 0;
};

} // namespace tray
