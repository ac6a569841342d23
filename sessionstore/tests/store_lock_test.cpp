#include "support/store_fixture.h"

#include "sessionstore/StoreLock.h"
#include "testsupport/SignalAtStep.h"
#include "winglue/FileLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* StoreLines = "09-01-2000 10:00:00.10 - Hanging up the modem.\r\n";
constexpr const char* LogLines = "09-02-2000 11:00:00.10 - Hanging up the modem.\r\n";

// The lock of a store, held by the test as another process would hold it.
struct HeldLock {
    explicit HeldLock(const fs::path& path) : lock(path, "the lock") { EXPECT_TRUE(lock.tryLock()); }
    winglue::FileLock lock;
};

// Where the store of a program directory lies: as a file in it, or behind links to another one.
struct Layout {
    std::string name;
    // Makes the store of `program` and answers the file it really is; `other` is a second
    // directory to link to.
    std::function<fs::path(const fs::path& program, const fs::path& other)> make;
    bool readOnlyProgram = false;
};

std::vector<Layout> layouts() {
    return {
        {"plain store",
         [](const fs::path& program, const fs::path&) {
             StoreFixture::write(program / "Modem.dat", StoreLines);
             return program / "Modem.dat";
         }},
        {"absolute link",
         [](const fs::path& program, const fs::path& other) {
             StoreFixture::write(other / "shared.dat", StoreLines);
             fs::create_symlink(other / "shared.dat", program / "Modem.dat");
             return other / "shared.dat";
         }},
        {"relative link to a link",
         [](const fs::path& program, const fs::path& other) {
             StoreFixture::write(other / "shared.dat", StoreLines);
             fs::create_symlink("shared.dat", other / "middle.dat");
             fs::create_symlink(fs::relative(other / "middle.dat", program), program / "Modem.dat");
             return other / "shared.dat";
         }},
        {"read-only program directory with a linked store",
         [](const fs::path& program, const fs::path& other) {
             StoreFixture::write(other / "shared.dat", StoreLines);
             fs::create_symlink(other / "shared.dat", program / "Modem.dat");
             return other / "shared.dat";
         },
         true},
    };
}

} // namespace

// The lock lies beside the file a rewrite replaces, under that file's name: while another process
// holds it, every rewrite waits for it (here, not at all) and fails naming it, the store unchanged;
// once it is free the same rewrite goes through. The program directory gets no lock file of its
// own when its store is a link, so a read-only one works.
TEST(StoreLock, LiesBesideTheFileRewrittenAndIsNeverPassedBy) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        StoreFixture f;
        fs::path program = f.dir() / "program", other = f.dir() / "other";
        fs::create_directories(program);
        fs::create_directories(other);
        fs::path real = layout.make(program, other);
        fs::path lockPath = real.parent_path() / ("." + real.filename().string() + ".lock");
        EXPECT_EQ(sessionstore::storeLockPath(program), lockPath);
        if (layout.readOnlyProgram)
            fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
        f.writeLog(LogLines);
        sessionstore::SessionStore store(program, f.clock, f.dialup);
        store.setLockWait(0ms);
        {
            HeldLock held(lockPath);
            using Check = sessionstore::LogCheckResult (sessionstore::SessionStore::*)(
                const sessionstore::SettingsSnapshot&);
            for (Check run :
                 {&sessionstore::SessionStore::Get_Log_Contents, &sessionstore::SessionStore::checkLog,
                  &sessionstore::SessionStore::Keep_The_Last_Months}) {
                sessionstore::LogCheckResult result = (store.*run)(f.settings);
                EXPECT_EQ(result.error, sessionstore::StoreInUse);
                EXPECT_EQ(result.file, lockPath);
                EXPECT_NE(result.description.find("\"" + lockPath.string() + "\" is held by process "),
                          std::string::npos)
                    << result.description;
                EXPECT_EQ(StoreFixture::read(real), StoreLines);
            }
        }
        sessionstore::LogCheckResult result = store.checkLog(f.settings);
        EXPECT_TRUE(result.ok()) << result.description;
        EXPECT_EQ(StoreFixture::read(real), std::string(StoreLines) + LogLines);
        if (real.parent_path() != program) {
            EXPECT_FALSE(fs::exists(program / sessionstore::StoreLockName));
        }
        fs::permissions(program, fs::perms::owner_all);
    }
}

// Processes (here threads, each with its own lock) that capture into one store through two
// program directories whose stores link to the same file take turns: each log holds only its
// newest line, so a line one rewrite drops is gone for good, yet every line ends up stored once.
TEST(StoreLock, CapturesThroughTwoLinksToOneStoreLoseNoLine) {
    StoreFixture f;
    fs::path shared = f.dir() / "shared";
    fs::create_directories(shared);
    StoreFixture::write(shared / "Modem.dat", "");
    std::vector<fs::path> programs;
    for (const char* name : {"first", "second"}) {
        programs.push_back(f.dir() / name);
        fs::create_directories(programs.back());
        fs::create_symlink(shared / "Modem.dat", programs.back() / "Modem.dat");
    }
    constexpr int writers = 4, rounds = 60;
    auto lineOf = [](int writer, int i) {
        char text[64];
        std::snprintf(text, sizeof text, "09-%02d-2000 %02d:%02d:%02d.00 - Hanging up the modem.", writer + 1,
                      i / 3600, i / 60 % 60, i % 60);
        return std::string(text);
    };
    std::vector<int> failures(writers, 0);
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            sessionstore::SettingsSnapshot settings = f.settings;
            settings.logFile = (f.dir() / ("log" + std::to_string(writer))).string();
            sessionstore::SessionStore store(programs[std::size_t(writer % 2)], f.clock, f.dialup);
            for (int i = 0; i < rounds; ++i) {
                StoreFixture::write(settings.logFile, lineOf(writer, i) + "\r\n");
                failures[std::size_t(writer)] += store.Get_Log_Contents(settings).ok() ? 0 : 1;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(writers, 0));
    std::map<std::string, int> seen;
    std::istringstream in(StoreFixture::read(shared / "Modem.dat"));
    for (std::string line; std::getline(in, line);)
        ++seen[line.substr(0, line.size() - 1)];
    EXPECT_EQ(seen.size(), std::size_t(writers * rounds));
    for (int writer = 0; writer < writers; ++writer)
        for (int i = 0; i < rounds; ++i)
            EXPECT_EQ(seen[lineOf(writer, i)], 1) << lineOf(writer, i);
}

namespace {

// Runs `check` as an ordinary user: as root, in a child process that has become "nobody".
// Answers what `check` answered.
bool asOrdinaryUser(const fs::path& dir, const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return false;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
        if (it->path().filename() != sessionstore::StoreLockName) {
            EXPECT_EQ(::lchown(it->path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
    EXPECT_EQ(::chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ::chmod(dir.parent_path().c_str(), 0755);
    pid_t child = ::fork();
    if (child == 0) {
        bool dropped = ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A lock file the user may not open is a failure that names it, never a rewrite without the lock.
TEST(StoreLock, ALockFileTheUserCannotOpenIsAFailure) {
    StoreFixture f;
    fs::path program = f.dir() / "program";
    fs::create_directories(program);
    StoreFixture::write(program / "Modem.dat", StoreLines);
    StoreFixture::write(program / "modem.log", LogLines);
    fs::path lockPath = program / sessionstore::StoreLockName;
    StoreFixture::write(lockPath, "");
    ::chmod(lockPath.c_str(), 0);
    sessionstore::SettingsSnapshot settings = f.settings;
    settings.logFile = (program / "modem.log").string();
    EXPECT_TRUE(asOrdinaryUser(program, [&] {
        sessionstore::SessionStore store(program, f.clock, f.dialup);
        sessionstore::LogCheckResult result = store.checkLog(settings);
        return result.error == 70 && result.file == lockPath &&
               result.description == "Permission denied: cannot open the lock of the session store \"" +
                                         lockPath.string() + "\"" &&
               StoreFixture::read(program / "Modem.dat") == StoreLines;
    }));
}

// Whoever can open the store's lock file can hold it, and every capture of the store's owner
// would then fail "in use": the lock file is the owner's alone, also one that an older version
// left open to everyone.
TEST(StoreLock, TheLockFileIsTheOwnersAlone) {
    for (mode_t existing : {mode_t(0), mode_t(0644), mode_t(0666)}) {
        SCOPED_TRACE(existing);
        StoreFixture f;
        f.writeStore(StoreLines);
        f.writeLog(LogLines);
        fs::path lockPath = f.dir() / sessionstore::StoreLockName;
        if (existing) {
            StoreFixture::write(lockPath, "");
            ASSERT_EQ(::chmod(lockPath.c_str(), existing), 0);
        }
        EXPECT_TRUE(f.sessionStore.checkLog(f.settings).ok());
        struct stat info {};
        ASSERT_EQ(::stat(lockPath.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
}

// New stores that captures killed on the way left behind (under the store's hidden name with the
// programs' marker) are removed by the next capture; other names are left alone, those of the
// same shape without the marker too (a user's backup, rsync's temporary file).
TEST(StoreLock, LeftoversOfKilledCapturesAreRemovedByTheNext) {
    StoreFixture f;
    f.writeStore(StoreLines);
    f.writeLog(LogLines);
    testsupport::SignalAtStep kill(SIGKILL, winglue::WriteStep::WroteChunk);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        f.sessionStore.setWriteSteps(&kill);
        f.sessionStore.checkLog(f.settings);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(f.strayFiles().size(), 1u);
    EXPECT_TRUE(f.strayFiles()[0].starts_with(".Modem.dat.dialmeter-new.")) << f.strayFiles()[0];
    const std::vector<std::string> kept = {".Modem.dat.abc",
                                           ".Modem.dat.lock7",
                                           "Modem.dat.Ab12Cd",
                                           ".ModemXdat.Ab12Cd",
                                           ".Modem.dat.Ab-2Cd",
                                           ".Modem.dat.backup",
                                           ".Modem.dat.201612",
                                           ".Modem.dat.Zz09aB",
                                           ".Modem.dat.dialmeter-new.Ab-2Cd",
                                           ".Modem.dat.dialmeter-new.backup1",
                                           "Modem.dat.dialmeter-new.Ab12Cd"};
    for (const std::string& name : kept)
        StoreFixture::write(f.dir() / name, "");
    StoreFixture::write(f.dir() / ".Modem.dat.dialmeter-new.Zz09aB", "an older one");

    EXPECT_TRUE(f.sessionStore.checkLog(f.settings).ok());
    std::vector<std::string> stray = f.strayFiles();
    std::sort(stray.begin(), stray.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stray, expected);
    EXPECT_EQ(f.store(), std::string(StoreLines) + LogLines);
}

// A missing store is made empty under the lock; whatever has the store's name already, a store
// with lines or a link to nowhere, is left as it is; while another process holds the lock
// nothing is made.
TEST(StoreLock, AMissingStoreIsMadeOnlyIfAbsentAndUnderTheLock) {
    struct Case {
        std::string name;
        std::function<void(const fs::path& dir)> prepare;
        bool lockHeld;
        std::string expected; // the store's content afterwards; "-" for none
    };
    for (const Case& c : {
             Case{"missing", [](const fs::path&) {}, false, ""},
             Case{"with lines",
                  [](const fs::path& dir) { StoreFixture::write(dir / "Modem.dat", StoreLines); }, false,
                  StoreLines},
             Case{"link to nowhere",
                  [](const fs::path& dir) { fs::create_symlink(dir / "elsewhere.dat", dir / "Modem.dat"); },
                  false, "-"},
             Case{"missing, lock held", [](const fs::path&) {}, true, "-"},
         }) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir tmp("store-create");
        c.prepare(tmp.dir());
        std::optional<HeldLock> held;
        if (c.lockHeld)
            held.emplace(tmp.dir() / sessionstore::StoreLockName);
        try {
            sessionstore::createStoreIfMissing(tmp.dir(), 0ms);
            EXPECT_FALSE(c.lockHeld);
        } catch (const winglue::RuntimeError& error) {
            EXPECT_TRUE(c.lockHeld);
            EXPECT_EQ(error.number(), sessionstore::StoreInUse);
        }
        EXPECT_EQ(fs::is_regular_file(tmp.dir() / "Modem.dat") ? StoreFixture::read(tmp.dir() / "Modem.dat")
                                                               : "-",
                  c.expected);
        EXPECT_FALSE(fs::exists(tmp.dir() / "elsewhere.dat"));
    }
}

// As root, a store that is another user's, or reached through another user's directory or link,
// is refused with a message that names the user to run as; nothing of theirs is touched and
// nothing of root's is left there. Root's own store is captured as usual.
TEST(StoreLock, RootRefusesAnotherUsersStore) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make files of another user";
    passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t user = nobody->pw_uid;
    struct Case {
        std::string name;
        // Makes the store of `program` (root's) and answers the path of another user's thing.
        std::function<fs::path(const fs::path& program, const fs::path& theirs)> make;
    };
    for (const Case& c : {
             Case{"program directory of theirs",
                  [&](const fs::path&program, const fs::path&) {
                      StoreFixture::write(program / "Modem.dat", StoreLines);
                      EXPECT_EQ(::chown(program.c_str(), user, user), 0);
                      return program;
                  }},
             Case{"their link to a file of root's",
                  [&](const fs::path&program, const fs::path&theirs) {
                      StoreFixture::write(theirs.parent_path() / "root-only", StoreLines);
                      ::chmod((theirs.parent_path() / "root-only").c_str(), 0600);
                      fs::create_symlink(theirs.parent_path() / "root-only", program / "Modem.dat");
                      EXPECT_EQ(::lchown((program / "Modem.dat").c_str(), user, user), 0);
                      return program / "Modem.dat";
                  }},
             Case{"root's link into their directory",
                  [&](const fs::path&program, const fs::path&theirs) {
                      StoreFixture::write(theirs / "Modem.dat", StoreLines);
                      EXPECT_EQ(::chown((theirs / "Modem.dat").c_str(), user, user), 0);
                      fs::create_symlink(theirs / "Modem.dat", program / "Modem.dat");
                      return theirs;
                  }},
             Case{"their store in root's directory",
                  [&](const fs::path&program, const fs::path&) {
                      StoreFixture::write(program / "Modem.dat", StoreLines);
                      EXPECT_EQ(::chown((program / "Modem.dat").c_str(), user, user), 0);
                      return program / "Modem.dat";
                  }},
             Case{"root's own",
                  [](const fs::path&program, const fs::path&) {
                      StoreFixture::write(program / "Modem.dat", StoreLines);
                      return fs::path();
                  }},
         }) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        fs::path program = f.dir() / "program", theirs = f.dir() / "theirs";
        fs::create_directories(program);
        fs::create_directories(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), user, user), 0);
        fs::path foreign = c.make(program, theirs);
        f.writeLog(LogLines);
        fs::path real = fs::canonical(program / "Modem.dat");
        struct stat before {};
        ASSERT_EQ(::stat(real.c_str(), &before), 0);
        sessionstore::SessionStore store(program, f.clock, f.dialup);
        sessionstore::LogCheckResult result = store.checkLog(f.settings);
        if (foreign.empty()) {
            EXPECT_TRUE(result.ok()) << result.description;
            EXPECT_EQ(StoreFixture::read(real), std::string(StoreLines) + LogLines);
            continue;
        }
        EXPECT_EQ(result.error, 70);
        EXPECT_EQ(result.description, "Permission denied: cannot write the session store \"" +
                                          (program / "Modem.dat").string() + "\" as root: \"" +
                                          foreign.string() + "\" belongs to nobody; run it as nobody");
        EXPECT_EQ(store.Keep_The_Last_Months(f.settings).error, 70);
        EXPECT_EQ(StoreFixture::read(real), StoreLines);
        struct stat after {};
        ASSERT_EQ(::stat(real.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_FALSE(fs::exists(real.parent_path() / sessionstore::StoreLockName));
    }
}
