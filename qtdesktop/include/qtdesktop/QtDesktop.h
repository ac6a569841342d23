#pragma once

#include "winglue/CommandLine.h"
#include "winglue/Desktop.h"

#include <QUrl>

#include <string>
#include <vector>

namespace qtdesktop {

// A message box: line ends CR LF are shown as one line break; answers the button pressed (a Yes/No
// box closed without one answers No).
winglue::MsgResult showMessage(const winglue::Message& message);
void beep();
// Starts `program` with `arguments` as they stand (no shell reads them); false when it cannot start.
bool startProgram(const std::string& program, const std::vector<std::string>& arguments);

// The program's command line as the application holds it, Qt's own options (-platform ...) taken
// out.
winglue::CommandLine applicationCommandLine(const winglue::ProgramInfo& program);

// The desktop services of a graphical program.
class QtDesktop : public winglue::DesktopServices {
public:
    winglue::MsgResult messageBox(const winglue::Message& message) override { return showMessage(message); }
    void beep() override { qtdesktop::beep(); }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override {
        return qtdesktop::startProgram(program, arguments);
    }
};

// Opens a web address with the desktop's URL opener (no shell). Tests record the addresses instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The desktop's own opener.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace qtdesktop
