#pragma once

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "winglue/Desktop.h"
#include "winglue/DialupFactory.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// What the command line front end takes from its surroundings, so a test can fix each of them.
struct Environment {
    const logformat::Clock& clock;
    engine::LocaleConventions locale;
    // The NetworkManager back end, when the program links it.
    winglue::NetworkManagerHooks networkManager = {};
};

// Runs `dialmeter-cli` with its arguments (without the program name). Returns the exit status:
// 0 success, 1 a failure while working, 2 a bad command line.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const Environment& env);

// The conventions of the POSIX locale the program runs in (LC_ALL, LC_NUMERIC, LC_MONETARY,
// LC_TIME, LANG); the C and POSIX locales give the English conventions.
engine::LocaleConventions localeFromEnvironment();

// Message boxes of a program without windows: written to a stream as one line each.
class ConsoleDesktop : public winglue::DesktopServices {
public:
    explicit ConsoleDesktop(std::ostream& err) : m_err(err) {}
    winglue::MsgResult messageBox(const winglue::Message& message) override;
    void beep() override {}
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override;

private:
    std::ostream& m_err;
};

} // namespace cli
