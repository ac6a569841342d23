#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace winglue {

// What the two graphical programs tell about themselves on the command line.
struct ProgramInfo {
    std::string name;    // the executable's name, "dialmeter"
    std::string version; // "1.2.0"
    std::string summary; // one line under the usage line
};

// The command line of the graphical programs: [--dir DIR] [--help] [--version].
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The directory given with --dir, made absolute; empty when none was given.
    std::filesystem::path programDirectory;
    // The help text, the version line or the error, ending with a line break.
    std::string text;
};

// Reads the arguments that follow the program's name. --help and --version win over anything
// else on the line, so that they answer even beside an option this parser does not know.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const ProgramInfo& program);

// Writes the help or the version to `out` and an error to `errors`; answers the exit status.
int reportCommandLine(const CommandLine& line, std::ostream& out, std::ostream& errors);

// For --help and --version, which a program answers before it opens the display: writes the
// text to `out` and answers the exit status; nothing for any other command line.
std::optional<int> answerInformation(const std::vector<std::string>& arguments, const ProgramInfo& program,
                                     std::ostream& out);

} // namespace winglue
