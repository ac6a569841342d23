#include "testsupport/TempDir.h"
#include "winglue/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one case and puts the old value back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

// The executables' own directory when it can be written to; otherwise $XDG_DATA_HOME/dialmeter
// (an absolute XDG_DATA_HOME only), else ~/.local/share/dialmeter, made when missing.
TEST(ProgramDirectory, ExecutableDirectoryElseTheUsersDataDirectory) {
    testsupport::TempDir tmp;
    const fs::path exe = tmp.dir() / "bin", xdg = tmp.dir() / "data", home = tmp.dir() / "home";
    fs::create_directories(exe);
    struct Case {
        const char* name;
        fs::path executableDir;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {"writable executable directory", exe, xdg.string(), exe},
        {"no executable directory", {}, xdg.string(), xdg / "dialmeter"},
        {"executable directory missing", tmp.dir() / "gone", xdg.string(), xdg / "dialmeter"},
        {"relative XDG_DATA_HOME", {}, std::string("relative"), home / ".local/share/dialmeter"},
        {"no XDG_DATA_HOME", {}, std::nullopt, home / ".local/share/dialmeter"},
    };
    EnvVar homeVar("HOME", home.string());
    for (const Case& c : cases) {
        EnvVar xdgVar("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(winglue::programDirectory(c.executableDir), c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
    }
}
