#include "support/env_var.h"
#include "testsupport/TempDir.h"
#include "winglue/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The executables' own directory for a portable install, one the user owns and can write to
// outside /usr; otherwise $XDG_DATA_HOME/dialmeter (an absolute XDG_DATA_HOME only), else
// ~/.local/share/dialmeter, made when missing. Root may write to /usr/bin and to every other
// user's folder, and uses neither.
TEST(ProgramDirectory, ExecutableDirectoryElseTheUsersDataDirectory) {
    testsupport::TempDir tmp;
    const fs::path exe = tmp.dir() / "bin", xdg = tmp.dir() / "data", home = tmp.dir() / "home";
    const fs::path theirs = tmp.dir() / "theirs", usrLink = tmp.dir() / "usr-bin";
    fs::create_directories(exe);
    fs::create_directories(theirs);
    fs::permissions(theirs, fs::perms::all);
    fs::create_directory_symlink("/usr/bin", usrLink);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    }
    struct Case {
        const char* name;
        fs::path executableDir;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    std::vector<Case> cases = {
        {"writable executable directory", exe, xdg.string(), exe},
        {"no executable directory", {}, xdg.string(), xdg / "dialmeter"},
        {"executable directory missing", tmp.dir() / "gone", xdg.string(), xdg / "dialmeter"},
        {"relative XDG_DATA_HOME", {}, std::string("relative"), home / ".local/share/dialmeter"},
        {"no XDG_DATA_HOME", {}, std::nullopt, home / ".local/share/dialmeter"},
        {"installed in /usr/bin", "/usr/bin", xdg.string(), xdg / "dialmeter"},
        {"installed in /usr/bin, reached through a link", usrLink, xdg.string(), xdg / "dialmeter"},
    };
    if (::geteuid() == 0) // only root can make a folder of another user
        cases.push_back({"writable folder of another user", theirs, xdg.string(), xdg / "dialmeter"});
    EnvVar homeVar("HOME", home.string());
    for (const Case& c : cases) {
        EnvVar xdgVar("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(winglue::programDirectoryOf(c.executableDir), c.expected) << c.name;
        EXPECT_EQ(winglue::programDirectory(c.executableDir), c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
    }
}
