#pragma once

#include <string>

namespace sessionstore {

// State the tray's forms and its log check share.
struct TrayState {
    // "" idle, "Working" while a log check captures and prunes, "Error" after a failed capture.
    std::string Status;
};

// What the capture and the pruning need from the tray's window side.
class LogCheckHost {
public:
    virtual ~LogCheckHost() = default;
    // Lets pending user-interface events run, so the tick keeps watching the connection while a
    // long capture works; called every few hundred lines.
    virtual void processEvents() {}
    // Closes the tray's options dialog if it is open.
    virtual void closeOptionsDialog() {}
};

} // namespace sessionstore
