#include "winglue/CommandLine.h"

#include <ostream>
#include <system_error>

namespace winglue {

namespace {

std::string helpText(const ProgramInfo& program) {
    return "Usage: " + program.name + " [--dir DIR]\n" + program.summary +
           "\n"
           "\n"
           "Options:\n"
           "  --dir DIR      keep \"Dialmeter.ini\", \"Modem.dat\" and \"~Dm.tmp\" in DIR instead of\n"
           "                 the program directory (the programs' own directory when it is\n"
           "                 writable, otherwise ~/.local/share/dialmeter)\n"
           "  -h, --help     show this help and end\n"
           "  -v, --version  show the version and end\n";
}

CommandLine failure(const ProgramInfo& program, const std::string& why) {
    return {
        CommandLine::Action::Error, {}, program.name + ": " + why + " (see " + program.name + " --help)\n"};
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments, const ProgramInfo& program) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help")
            return {CommandLine::Action::Help, {}, helpText(program)};
        if (argument == "-v" || argument == "--version")
            return {CommandLine::Action::Version, {}, program.name + " " + program.version + "\n"};
        if (argument == "--dir")
            ++i; // its value, whatever it looks like: "--dir -h" is a directory named "-h"
    }
    CommandLine line;
    std::string directory;
    bool directoryGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--dir") {
            if (i + 1 == arguments.size())
                return failure(program, "--dir needs a directory");
            directory = arguments[++i];
            directoryGiven = true;
        } else if (argument.starts_with("--dir=")) {
            directory = argument.substr(6);
            directoryGiven = true;
        } else if (argument.starts_with("-")) {
            return failure(program, "unknown option " + argument);
        } else {
            return failure(program, "unexpected argument \"" + argument + "\"");
        }
    }
    if (directoryGiven) {
        if (directory.empty())
            return failure(program, "--dir needs a directory");
        std::error_code error;
        line.programDirectory = std::filesystem::absolute(directory, error);
        if (error || !std::filesystem::is_directory(line.programDirectory, error))
            return {
                CommandLine::Action::Error, {}, program.name + ": " + directory + " is not a directory\n"};
    }
    return line;
}

int reportCommandLine(const CommandLine& line, std::ostream& out, std::ostream& errors) {
    switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        out << line.text;
        return 0;
    case CommandLine::Action::Error:
        errors << line.text;
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return 0;
}

std::optional<int> answerInformation(const std::vector<std::string>& arguments, const ProgramInfo& program,
                                     std::ostream& out) {
    CommandLine line = parseCommandLine(arguments, program);
    if (line.action != CommandLine::Action::Help && line.action != CommandLine::Action::Version)
        return std::nullopt;
    out << line.text;
    return 0;
}

} // namespace winglue
