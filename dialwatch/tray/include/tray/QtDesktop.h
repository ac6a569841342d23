#pragma once

#include "winglue/Desktop.h"

namespace tray {

// Message boxes, the beep and program starts on the desktop.
class QtDesktop : public winglue::DesktopServices {
public:
    winglue::MsgResult messageBox(const winglue::Message& message) override;
    void beep() override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override;
};

} // namespace tray
