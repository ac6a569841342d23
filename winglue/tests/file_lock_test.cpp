#include "testsupport/SignalAtStep.h"
#include "testsupport/TempDir.h"
#include "winglue/FileLock.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempDir;

// Two holders of one lock file take turns: while one holds it the other's try fails at once and
// its bounded wait gives up; once it is let go the other takes it.
TEST(FileLock, TakesTurnsAndGivesUpWhenTheTimeRunsOut) {
    TempDir tmp;
    fs::path path = tmp.dir() / ".Modem.dat.lock";
    winglue::FileLock first(path, "the lock"), second(path, "the lock");
    EXPECT_TRUE(first.tryLock());
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.lock(2ms));
    EXPECT_FALSE(second.locked());
    first.unlock();
    EXPECT_TRUE(second.lock(2ms));
    EXPECT_FALSE(first.tryLock());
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
            winglue::FileLock lock(path, "the lock of the session store");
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
