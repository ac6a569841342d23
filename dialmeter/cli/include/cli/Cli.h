#pragma once

#include "chart/CostPicture.h"
#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "winglue/Desktop.h"
#include "winglue/DialupFactory.h"
#include "winglue/FileReplace.h"

#include <filesystem>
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
    // The program directory when --dir is not given (winglue::programDirectoryOf).
    std::filesystem::path programDirectory = {};
    // Test seam: the steps of the capture's rewrite of the store.
    winglue::WriteSteps* storeWriteSteps = nullptr;
    // Test seam: the steps of the write of a saved report or a chart.
    winglue::WriteSteps* outputWriteSteps = nullptr;
    // The drawing of `chart`, a plug-in started when `chart` begins (chart::lazyChartFileWriter); empty,
    // `chart` fails.
    chart::ChartFileWriter chartFile = {};
    // Where the pppd back end looks (winglue::pppdOptionsFromEnvironment in the program).
    winglue::PppdOptions pppd = {};
};

// A line of a file as a message quotes it: control characters as "?", cut after 60 characters
// with "..." after it.
std::string quoteLine(std::string_view line);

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
