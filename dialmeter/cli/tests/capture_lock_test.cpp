#include "cli/Cli.h"
#include "testsupport/FakeClock.h"
#include "testsupport/SignalAtStep.h"
#include "testsupport/TempDir.h"

#include "sessionstore/StoreNames.h"
#include "winglue/FileLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <pwd.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* Store = "09-01-2000 10:00:00.10 - Hanging up the modem.\r\n";

// A program directory with settings, a store and a modem log with one new line.
class CaptureLockTest : public testing::Test {
protected:
    CaptureLockTest() {
        testsupport::TempDir::write(dir / "Dialmeter.ini",
                                    "[General]\r\nDllVersion=4\r\nPreConnect=Dialing\r\nKeepLast=3\r\n"
                                    "[ISP]\r\nConnectString=Connection established\r\n"
                                    "DisconnectString=Hanging up\r\nDateFormat=mm-dd-yyyy\r\n");
        testsupport::TempDir::write(dir / "Modem.dat", Store);
        testsupport::TempDir::write(dir / "modem.log", "09-02-2000 11:00:00.10 - Hanging up the modem.\r\n");
    }

    int run(std::vector<std::string> arguments, winglue::WriteSteps* steps = nullptr) {
        out.str("");
        err.str("");
        cli::Environment env{clock, engine::LocaleConventions::english()};
        env.pppd = winglue::pppdOptionsBelow(dir);
        env.storeWriteSteps = steps;
        arguments.insert(arguments.end(), {"--dir", dir.string(), "--log", (dir / "modem.log").string()});
        return cli::runCli(arguments, out, err, env);
    }
    std::string store() const { return testsupport::TempDir::read(dir / "Modem.dat"); }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    testsupport::TempDir tmp{"dialmeter-cli-lock"};
    fs::path dir = tmp.dir();
    testsupport::FakeClock clock{{logformat::makeDate(2000, 9, 15), logformat::makeTime(12, 0, 0)}};
    std::ostringstream out, err;
};

} // namespace

// While another process holds the store's lock longer than --lock-wait, the capture ends with
// status 1 and a line that names the lock file; the store is left as it was.
TEST_F(CaptureLockTest, AHeldLockEndsTheCaptureAfterTheLockWait) {
    fs::path lockPath = dir / sessionstore::StoreLockName;
    {
        winglue::FileLock held(lockPath, "the lock");
        ASSERT_TRUE(held.tryLock());
        EXPECT_EQ(run({"capture", "--lock-wait", "0"}), 1);
        EXPECT_EQ(err.str(),
                  "dialmeter-cli: capture: File already open: the session store is in use: its lock \"" +
                      lockPath.string() + "\" is held by " + held.holder() +
                      "; gave up after 0 seconds (error 55)\n");
        EXPECT_EQ(store(), Store);
    }
    EXPECT_EQ(run({"capture", "--lock-wait=0", "--quiet"}), 0) << err.str();
    EXPECT_NE(store(), Store);
}

TEST_F(CaptureLockTest, ALockWaitThatIsNoWholeNumberOfSecondsIsABadCommandLine) {
    for (const char* value : {"-1", "abc", "1.5", "86401", "60s"}) {
        EXPECT_EQ(run({"capture", "--lock-wait", value}), 2) << value;
        EXPECT_EQ(err.str(),
                  std::string("dialmeter-cli: capture: --lock-wait '") + value +
                      "' is not a whole number of seconds from 0 to 86400 (see dialmeter-cli --help)\n");
    }
    EXPECT_EQ(run({"capture", "--lock-wait"}), 2);
    EXPECT_EQ(store(), Store);
}

// SIGTERM (the hooks' time limit) or SIGINT in the middle of the rewrite: the capture removes its
// new store and ends by the signal; the store is the old one and nothing else is left behind.
TEST_F(CaptureLockTest, ASignalDuringTheCaptureLeavesNoNewStoreBehind) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::set<std::string> before = files();
        before.insert(std::string(sessionstore::StoreLockName));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            testsupport::SignalAtStep steps(signal, winglue::WriteStep::WroteChunk);
            ::_exit(run({"capture", "--quiet"}, &steps) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(store(), Store);
        EXPECT_EQ(files(), before);
    }
}

// SIGTERM or SIGINT while a saved report or a chart is written: the command removes its new file
// and ends by the signal, as the capture does; an old file is left as it was, nothing else behind.
TEST_F(CaptureLockTest, ASignalWhileAnOutputIsWrittenLeavesNoNewFileBehind) {
    struct Case {
        const char* command;
        const char* option;
        const char* file;
    };
    for (const Case& c : {Case{"report", "--save", "r.txt"}, Case{"chart", "--output", "c.svg"}})
        for (int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(c.command) + " " + std::to_string(signal));
            testsupport::TempDir::write(dir / c.file, "old");
            std::set<std::string> before = files();
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                testsupport::SignalAtStep steps(signal, winglue::WriteStep::WroteChunk);
                cli::Environment env{clock, engine::LocaleConventions::english()};
                env.pppd = winglue::pppdOptionsBelow(dir);
                env.outputWriteSteps = &steps;
                env.chartFile.write = [](const chart::ChartFileRequest&) {
                    return chart::ChartFileAnswer{"<svg/>", ""};
                };
                ::_exit(cli::runCli({c.command, "--dir", dir.string(), "--period", "all-months",
                                     std::string(c.option) + "=" + (dir / c.file).string()},
                                    out, err, env) == 0
                            ? 0
                            : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(testsupport::TempDir::read(dir / c.file), "old");
            EXPECT_EQ(files(), before);
        }
}

// Run as root on another user's program directory, the capture refuses and says whom to run it as.
TEST_F(CaptureLockTest, RootIsToldToRunTheCaptureAsTheUserWhoseStoreItIs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a directory of another user";
    passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_EQ(run({"capture"}), 1);
    EXPECT_EQ(err.str(), "dialmeter-cli: capture: Permission denied: cannot write the session store \"" +
                             (dir / "Modem.dat").string() + "\" as root: \"" + dir.string() +
                             "\" belongs to nobody; run it as nobody (error 70)\n");
    EXPECT_EQ(store(), Store);
    EXPECT_FALSE(fs::exists(dir / sessionstore::StoreLockName));
}
