/*
 * Tries to take the lock for "dialmeter" in directories prepared in different ways and compares
 * the resulting state. Each case first runs its preparation, whose result stays alive while the
 * lock under test is made, so a holder can be present, finished or dead at that moment.
 */
#include "testsupport/TempDir.h"
#include "winglue/InstanceLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::TempDir;
using State = winglue::InstanceLock::State;

namespace {

// Starts a process that takes the lock of `program` in `dir` and dies holding it.
void dieHoldingTheLock(const fs::path& dir, const char* program) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit runs no destructors, so the lock object never gets to release anything; only the
        // end of the process can. The exit code tells the parent whether the lock was really held.
        winglue::InstanceLock lock(dir, program);
        ::_exit(lock.state() == State::Alone ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

// What a start finds in the program directory, and whether it runs alone there.
TEST(InstanceLock, OneCopyPerProgramAndDirectory) {
    struct Case {
        std::string name;
        // Prepares the directory; what it returns is held while the start is tried.
        std::function<std::shared_ptr<void>(const fs::path&)> before;
        fs::path dir; // below the test's directory
        State expected;
    };
    auto holdBy = [](const char* program) {
        return [program](const fs::path& dir) -> std::shared_ptr<void> {
            // The shared_ptr<void> still destroys the InstanceLock as its real type. This holder
            // lives in the test's own process, so two objects in one process must exclude each
            // other too.
            return std::make_shared<winglue::InstanceLock>(dir, program);
        };
    };
    const std::vector<Case> cases = {
        {"nothing there", [](const fs::path&) { return nullptr; }, "", State::Alone},
        {"a running copy", holdBy("dialmeter"), "", State::AnotherRuns},
        {"the other program runs", holdBy("dialwatch"), "", State::Alone},
        {"a copy ran and ended",
         [](const fs::path& dir) {
             // The object is destroyed on return, before the start is tried.
             winglue::InstanceLock ended(dir, "dialmeter");
             EXPECT_EQ(ended.state(), State::Alone);
             return nullptr;
         },
         "", State::Alone},
        {"a copy died holding it",
         [](const fs::path& dir) {
             dieHoldingTheLock(dir, "dialmeter");
             return nullptr;
         },
         "", State::Alone},
        {"a lock file with an old holder's words in it",
         [](const fs::path& dir) {
             // Neither the file's existence nor its text may count as a running copy.
             TempDir::write(dir / ".dialmeter.lock", "4242\ndialmeter\nhost\n");
             return nullptr;
         },
         "", State::Alone},
        {"a directory that is not there", [](const fs::path&) { return nullptr; }, "missing",
         State::NoLockFile},
        {"a lock file that is a directory",
         [](const fs::path& dir) {
             fs::create_directory(dir / ".dialmeter.lock");
             return nullptr;
         },
         "", State::NoLockFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        // Declared after tmp and before lock, so the holder outlasts the attempt and is released
        // before the directory goes.
        std::shared_ptr<void> held = c.before(tmp.dir());
        winglue::InstanceLock lock(tmp.dir() / c.dir, "dialmeter");
        EXPECT_EQ(lock.state(), c.expected);
    }
}
