#include "testsupport/SignalAtStep.h"
#include "testsupport/TempDir.h"
#include "winglue/FileLock.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempDir;

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Two holders of one lock file take turns: while one holds it the other's try fails at once and
// its bounded wait gives up; once it is let go the other takes it.
TEST(FileLock, TakesTurnsAndGivesUpWhenTheTimeRunsOut) {
    TempDir tmp;
    fs::path path = tmp.dir() / ".Modem.dat.lock";
    winglue::FileLock first(path, "the session store"), second(path, "the session store");
    EXPECT_TRUE(first.tryLock());
    EXPECT_FALSE(second.tryLock());
    EXPECT_THROW(second.lock(2ms), winglue::FileError);
    EXPECT_FALSE(second.locked());
    first.unlock();
    second.lock(2ms);
    EXPECT_TRUE(second.locked());
    EXPECT_FALSE(first.tryLock());
}

// A wait that runs out says what it waited for: the file the lock guards, the lock file, the
// process that holds it and its user, and how long it waited.
TEST(FileLock, AWaitThatRunsOutNamesTheLockAndItsHolder) {
    TempDir tmp;
    fs::path path = tmp.dir() / ".Dialmeter.ini.lock";
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        winglue::FileLock held(path, "the settings file");
        held.lock(0ms);
        char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    winglue::FileLock waiting(path, "the settings file");
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    for (auto [limit, waited] : {std::pair{0ms, "0 seconds"}, {5ms, "5 milliseconds"}}) {
        try {
            waiting.lock(limit);
            ADD_FAILURE() << "locked";
        } catch (const winglue::FileError& error) {
            EXPECT_EQ(error.number(), winglue::LockHeld);
            EXPECT_EQ(error.file(), path);
            EXPECT_EQ(error.description(), "File already open: the settings file is in use: its lock \"" +
                                               path.string() + "\" is held by process " +
                                               std::to_string(child) + " (" + comm + "), run by " +
                                               winglue::userName(::geteuid()) + "; gave up after " + waited);
        }
    }
    ASSERT_EQ(::write(release[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    waiting.lock(0ms);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

// Whoever can open a lock file can hold it, so a lock file is its owner's alone: a new one is
// made 0600 whatever the umask, and one of ours that others could open is closed to them.
TEST(FileLock, ALockFileIsOnlyItsOwners) {
    struct Case {
        std::string name;
        mode_t umask;
        std::optional<mode_t> existing; // the mode of a lock file already there
    };
    for (const Case& c : {
             Case{"new", 022, std::nullopt},
             Case{"new under a wide umask", 0, std::nullopt},
             Case{"new under a narrow umask", 0277, std::nullopt},
             Case{"readable by all", 022, 0644},
             Case{"writable by all", 022, 0666},
             Case{"readable by the group", 022, 0640},
             Case{"already the owner's", 022, 0600},
         }) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::path path = tmp.dir() / ".Modem.dat.lock";
        if (c.existing) {
            TempDir::write(path, "");
            ASSERT_EQ(::chmod(path.c_str(), *c.existing), 0);
        }
        mode_t old = ::umask(c.umask);
        winglue::FileLock lock(path, "the session store");
        ::umask(old);
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_TRUE(lock.tryLock());
    }
}

// Another user's lock file keeps its mode: it is not ours to change.
TEST(FileLock, AnotherUsersLockFileKeepsItsMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user's";
    TempDir tmp;
    fs::path path = tmp.dir() / ".Modem.dat.lock";
    TempDir::write(path, "");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
    winglue::FileLock lock(path, "the session store");
    EXPECT_EQ(modeOf(path), 0644u);
}

// A lock file that is no plain file is refused, and a link is never followed: nothing is made
// where it points.
TEST(FileLock, RefusesALockFileThatIsNoPlainFile) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    for (const Case& c : {
             Case{"link to nowhere", [](const fs::path& lock) { fs::create_symlink("elsewhere", lock); },
                  "Too many levels of symbolic links"},
             Case{"link to a file",
                  [](const fs::path& lock) {
                      TempDir::write(lock.parent_path() / "elsewhere", "");
                      fs::create_symlink("elsewhere", lock);
                  },
                  "Too many levels of symbolic links"},
             Case{"directory", [](const fs::path& lock) { fs::create_directory(lock); },
                  "Not a regular file"},
             Case{"FIFO", [](const fs::path& lock) { ::mkfifo(lock.c_str(), 0600); }, "Not a regular file"},
         }) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::path path = tmp.dir() / ".Modem.dat.lock";
        c.make(path);
        try {
            winglue::FileLock lock(path, "the session store");
            ADD_FAILURE() << "opened";
        } catch (const winglue::FileError& error) {
            EXPECT_EQ(error.number(), 75);
            EXPECT_EQ(error.file(), path);
            EXPECT_EQ(error.reason(), c.reason);
            EXPECT_NE(
                error.description().find("cannot open the lock of the session store \"" + path.string()),
                std::string::npos)
                << error.description();
        }
        EXPECT_EQ(fs::is_regular_file(tmp.dir() / "elsewhere") ? TempDir::read(tmp.dir() / "elsewhere") : "-",
                  c.name == "link to a file" ? "" : "-");
    }
}

// The lock of a file lies beside the file its links end at, so two links to one file share it.
TEST(FileLock, LockPathIsBesideTheFileTheLinksEndAt) {
    TempDir tmp;
    fs::create_directories(tmp.dir() / "a");
    fs::create_directories(tmp.dir() / "b");
    fs::create_directories(tmp.dir() / "data");
    TempDir::write(tmp.dir() / "data" / "store.dat", "");
    fs::create_symlink("../data/store.dat", tmp.dir() / "a" / "Modem.dat");
    fs::create_symlink(tmp.dir() / "a" / "Modem.dat", tmp.dir() / "b" / "Modem.dat");
    fs::path expected = tmp.dir() / "data" / ".store.dat.lock";
    EXPECT_EQ(winglue::lockPathFor(tmp.dir() / "a" / "Modem.dat"), expected);
    EXPECT_EQ(winglue::lockPathFor(tmp.dir() / "b" / "Modem.dat"), expected);
    EXPECT_EQ(winglue::lockPathFor(tmp.dir() / "data" / "store.dat"), expected);
    EXPECT_EQ(winglue::lockPathFor(tmp.dir() / "c" / "Modem.dat"), tmp.dir() / "c" / ".Modem.dat.lock");
}

// SIGTERM or SIGINT while a replacement is under way: the process removes its new file and then
// ends by the signal, leaving the old file whole. A signal the process ignores stays ignored, and
// once the replacement is done each signal does what it did before.
TEST(FileReplace, ASignalWhileWritingRemovesTheNewFile) {
    struct Case {
        const char* name;
        int signal;
        bool ignored; // by the process before the replacement
        bool raised;  // while the new file is written
        bool ended;   // by the signal
    };
    for (const Case& c :
         {Case{"SIGTERM", SIGTERM, false, true, true}, Case{"SIGINT", SIGINT, false, true, true},
          Case{"SIGTERM ignored", SIGTERM, true, true, false},
          Case{"no signal", SIGINT, false, false, false}}) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::path file = tmp.dir() / "Modem.dat";
        TempDir::write(file, "old");
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.ignored)
                ::signal(c.signal, SIG_IGN);
            testsupport::SignalAtStep steps(c.signal, winglue::WriteStep::WroteChunk);
            winglue::replaceFile(file, "new", "the session store", c.raised ? &steps : nullptr);
            struct sigaction after {};
            ::sigaction(c.signal, nullptr, &after);
            ::_exit(after.sa_handler == (c.ignored ? SIG_IGN : SIG_DFL) ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ended)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(TempDir::read(file), c.ended ? "old" : "new");
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir()), fs::directory_iterator()), 1);
    }
}
