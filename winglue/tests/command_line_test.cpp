/*
 * Tests how the programs read their command line and what they print for it. parseCommandLine
 * turns the arguments into an action with its text or directory; answerInformation and
 * reportCommandLine put that on the streams and return the exit status. The tests pass string
 * streams in place of the real ones, so output and status can be compared exactly.
 */
#include "testsupport/TempDir.h"
#include "winglue/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using winglue::CommandLine;

const winglue::ProgramInfo program{"dialwatch", "1.2.0", "Dialmeter's tray monitor."};

TEST(CommandLineTest, HelpAndVersionAnswerOnStandardOutputAndWinOverTheRest) {
    // The last two sets hold an unknown option and a missing directory ahead of the help option: a
    // request for help must win over errors that come before it.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--bogus", "--help"}, {"--dir", "/no/such/dir", "-h"}}) {
        CommandLine line = winglue::parseCommandLine(arguments, program);
        EXPECT_EQ(line.action, CommandLine::Action::Help) << arguments[0];
        EXPECT_TRUE(line.text.starts_with("Usage: dialwatch [--dir DIR]\nDialmeter's tray monitor.\n"));
        EXPECT_NE(line.text.find("  --dir DIR "), std::string::npos);
        EXPECT_NE(line.text.find("  -v, --version "), std::string::npos);
    }
    for (const char* option : {"--version", "-v"}) {
        EXPECT_EQ(winglue::parseCommandLine({option}, program).action, CommandLine::Action::Version);
        // A directory given first does not stand in the way of the version answer.
        std::ostringstream out;
        EXPECT_EQ(winglue::answerInformation({"--dir=/tmp", option}, program, out), 0);
        EXPECT_EQ(out.str(), "dialwatch 1.2.0\n");
    }
}

TEST(CommandLineTest, DirectoryGivenEitherWayOrNone) {
    testsupport::TempDir dir;
    const std::string path = dir.dir().string();
    EXPECT_EQ(winglue::parseCommandLine({"--dir", path}, program).programDirectory, dir.dir());
    EXPECT_EQ(winglue::parseCommandLine({"--dir=" + path}, program).programDirectory, dir.dir());
    CommandLine none = winglue::parseCommandLine({}, program);
    EXPECT_EQ(none.action, CommandLine::Action::Run);
    // An empty path tells the caller that no directory was given.
    EXPECT_TRUE(none.programDirectory.empty());
}

// An option's value ends the options there: "--dir -h" is the directory "-h", not a request for help.
TEST(CommandLineTest, TheValueOfDirIsTakenWhateverItLooksLike) {
    testsupport::TempDir dir;
    // The current directory belongs to the whole process, so it is put back at the end, before dir
    // is destroyed and for the tests that follow.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.dir());
    for (const char* name : {"-h", "--help", "-v", "--version"}) {
        // The value has to be an existing directory, so one is made under each option-like name;
        // otherwise the result would be an error whichever way the value was read.
        std::filesystem::create_directory(dir.dir() / name);
        CommandLine line = winglue::parseCommandLine({"--dir", name}, program);
        EXPECT_EQ(line.action, CommandLine::Action::Run) << name;
        // The name was given relative to the current directory, and the expected path includes the
        // temporary directory, so the parser has to resolve it.
        EXPECT_EQ(line.programDirectory, dir.dir() / name) << name;
    }
    std::filesystem::current_path(before);
}

TEST(CommandLineTest, BadArgumentsEndWithOneLineOnStandardErrorAndStatusTwo) {
    testsupport::TempDir dir;
    const std::string file = dir.file("Dialmeter.ini");
    // An existing file, so the last case fails for not being a directory and not for being absent.
    testsupport::TempDir::write(file, "");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "dialwatch: unknown option --bogus (see dialwatch --help)\n"},
        {{"extra"}, "dialwatch: unexpected argument \"extra\" (see dialwatch --help)\n"},
        {{"--dir"}, "dialwatch: --dir needs a directory (see dialwatch --help)\n"},
        {{"--dir="}, "dialwatch: --dir needs a directory (see dialwatch --help)\n"},
        {{"--dir", file}, "dialwatch: " + file + " is not a directory\n"},
    };
    for (const auto& [arguments, message] : cases) {
        CommandLine line = winglue::parseCommandLine(arguments, program);
        EXPECT_EQ(line.action, CommandLine::Action::Error) << arguments[0];
        std::ostringstream out, errors;
        EXPECT_EQ(winglue::reportCommandLine(line, out, errors), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(errors.str(), message);
        // Errors are not answered here: nullopt means that the caller has to go on, and nothing
        // may be written to out, which is still empty from the check above.
        EXPECT_EQ(winglue::answerInformation(arguments, program, out), std::nullopt);
        EXPECT_EQ(out.str(), "");
    }
}

} // namespace
