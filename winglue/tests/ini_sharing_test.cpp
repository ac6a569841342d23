// Two programs share the settings file: writes are serialised between processes, a write is all
// or nothing, and generation() tells a reader when to look again.
#include "winglue/Ini.h"

#include "../src/ProfileStore.h"
#include "support/ini_temp_dir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using winglue::Ini;
using winglue::profile::ProfileHooks;

namespace {

class IniSharingTest : public ::testing::Test {
protected:
    ~IniSharingTest() override {
        ProfileHooks::coarseNowNs = s_realClock;
        ProfileHooks::writeStage = nullptr;
        ProfileHooks::lockWait = s_lockWait;
    }

    void setFile(const std::string& bytes) { IniTempDir::write(path, bytes); }
    std::string file() const { return IniTempDir::read(path); }

    // Runs body in a child process and returns its wait status.
    template <typename Body> static pid_t spawn(Body body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            body();
            ::_exit(0);
        }
        return pid;
    }
    static int waitFor(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.dir())) {
            const std::string name = entry.path().filename().string();
            if (name != "Dialmeter.ini" && name != ".Dialmeter.ini.lock")
                stray.push_back(name);
        }
        return stray;
    }

    IniTempDir tmp;
    std::string path = tmp.file();

    static inline int64_t (*const s_realClock)() = ProfileHooks::coarseNowNs;
    static inline const std::chrono::milliseconds s_lockWait = ProfileHooks::lockWait;
    static inline int64_t s_now = 0;
    static inline int s_killAtStage = -1;
};

TEST_F(IniSharingTest, TwoProcessesWritingAtOnceLoseNoKey) {
    constexpr int kWrites = 150;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (const std::string who : {"Dialmeter", "Dialwatch"}) {
        writers.push_back(spawn([&, who] {
            char go = 0;
            if (::read(start[0], &go, 1) != 1)
                ::_exit(2);
            Ini ini;
            ini.setIniName(path);
            for (int i = 0; i < kWrites; ++i) {
                ini.WriteINI(who, "Key" + std::to_string(i), std::to_string(i));
                ini.WriteINI("Shared", who + std::to_string(i), who);
            }
        }));
    }
    // Both writers wait on the pipe, so they start together.
    ASSERT_EQ(::write(start[1], "gg", 2), 2);
    for (pid_t pid : writers) {
        const int status = waitFor(pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    Ini ini;
    ini.setIniName(path);
    for (const std::string who : {"Dialmeter", "Dialwatch"}) {
        for (int i = 0; i < kWrites; ++i) {
            ASSERT_EQ(ini.ReadINI(who, "Key" + std::to_string(i)), std::to_string(i)) << who << " " << i;
            ASSERT_EQ(ini.ReadINI("Shared", who + std::to_string(i)), who) << who << " " << i;
        }
    }
    EXPECT_EQ(ini.Count(false, "Shared"), 2 * kWrites);
    EXPECT_EQ(ini.Count(true), 3);
    ::close(start[0]);
    ::close(start[1]);
}

TEST_F(IniSharingTest, AWriterKilledMidWriteLeavesTheOldFile) {
    for (int stage : {0, 1}) {
        SCOPED_TRACE(stage == 0 ? "killed with half the new file written" : "killed before the rename");
        const std::string old = "[General]\r\nLogFile=C:\\modem.log\r\n";
        setFile(old);
        s_killAtStage = stage;
        const int status = waitFor(spawn([&] {
            ProfileHooks::writeStage = [](int reached) {
                if (reached == s_killAtStage)
                    ::raise(SIGKILL);
            };
            Ini ini;
            ini.setIniName(path);
            ini.WriteINI("General", "Big", std::string(300'000, 'x'));
        }));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(file(), old);

        // The dead writer's lock went with it, and the next write clears its leftovers.
        Ini ini;
        ini.setIniName(path);
        ini.WriteINI("General", "StartUp", "Today");
        EXPECT_EQ(file(), old + "StartUp=Today\r\n");
        EXPECT_TRUE(strayFiles().empty()) << strayFiles().front();
    }
}

TEST_F(IniSharingTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const std::string a(200'000, 'a');
    const std::string b(150'000, 'b');
    const std::string fileA = "[S]\r\nBig=" + a + "\r\n";
    const std::string fileB = "[S]\r\nBig=" + b + "\r\n";
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = spawn([&] {
            Ini ini;
            ini.setIniName(path);
            ini.WriteINI("S", "Big", a);
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(2);
            for (bool useA = false;; useA = !useA)
                ini.WriteINI("S", "Big", useA ? a : b);
        });
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(pid, SIGKILL);
        const int status = waitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = file();
        EXPECT_TRUE(now == fileA || now == fileB) << "round " << round << ": " << now.size() << " bytes";
        ::close(ready[0]);
        ::close(ready[1]);
    }
}

// A process that keeps the lock (here another user's, who opened the lock file while an older
// version left it open to all) holds no writer up: a write waits a while, then is not made, as
// one to a read-only file is not; once the lock is let go, writes go through. The lock file is
// closed to others from the first write on.
TEST_F(IniSharingTest, AHeldLockMakesAWriteGiveUpAfterABoundedWait) {
    setFile("[S]\r\nk=old\r\n");
    const std::string lockPath = (tmp.dir() / ".Dialmeter.ini.lock").string();
    IniTempDir::write(lockPath, "");
    ASSERT_EQ(::chmod(lockPath.c_str(), 0644), 0);
    const int holder = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ProfileHooks::lockWait = std::chrono::milliseconds(20);
    const int status = waitFor(spawn([&] {
        ::alarm(60); // a wait without end fails the test instead of hanging it
        Ini ini;
        ini.setIniName(path);
        ini.WriteINI("S", "k", "new");
        ini.WriteINI("S", "other", "new");
    }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(file(), "[S]\r\nk=old\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(lockPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ::close(holder);
    Ini ini;
    ini.setIniName(path);
    ini.WriteINI("S", "k", "new");
    EXPECT_EQ(file(), "[S]\r\nk=new\r\n");
}

TEST_F(IniSharingTest, GenerationChangesWithEveryWriteOfEitherProgramAndNotWithReads) {
    ProfileHooks::coarseNowNs = [] { return s_now; };
    Ini reader;
    Ini writer;
    reader.setIniName(path);
    writer.setIniName(path);

    const uint64_t g0 = reader.generation();
    EXPECT_EQ(reader.ReadINI("S", "k"), "");
    EXPECT_EQ(reader.generation(), g0);

    reader.WriteINI("S", "k", "1");
    const uint64_t g1 = reader.generation();
    EXPECT_NE(g1, g0);

    // The other program's write is seen at once, with no look at the file.
    writer.WriteINI("S", "k", "2");
    const uint64_t g2 = reader.generation();
    EXPECT_NE(g2, g1);
    EXPECT_EQ(reader.ReadINI("S", "k"), "2");
    EXPECT_EQ(reader.generation(), g2);
}

TEST_F(IniSharingTest, GenerationNoticesAnEditByHandWithinTheLookInterval) {
    ProfileHooks::coarseNowNs = [] { return s_now; };
    Ini ini;
    ini.setIniName(path);
    ini.WriteINI("S", "k", "1");
    const uint64_t before = ini.generation();

    setFile("[S]\r\nk=22\r\n");
    s_now += 100'000'000;
    EXPECT_EQ(ini.generation(), before) << "the file is looked at every 200 ms, not on every call";
    s_now += 100'000'000;
    const uint64_t after = ini.generation();
    EXPECT_NE(after, before);
    EXPECT_EQ(ini.generation(), after);
    EXPECT_EQ(ini.ReadINI("S", "k"), "22");
}

TEST_F(IniSharingTest, WithoutASharedCounterGenerationLooksAtTheFileEachTime) {
    ProfileHooks::coarseNowNs = [] { return s_now; };
    // A lock file that cannot be mapped (here: a directory in its place, which is no lock file
    // either, so nothing is written without the lock).
    std::filesystem::create_directory(tmp.dir() / ".Dialmeter.ini.lock");
    setFile("[S]\r\nk=1\r\n");
    Ini ini;
    ini.setIniName(path);
    const uint64_t g0 = ini.generation();
    ini.WriteINI("S", "k", "2");
    EXPECT_EQ(file(), "[S]\r\nk=1\r\n");
    setFile("[S]\r\nk=33\r\n");
    const uint64_t g1 = ini.generation();
    EXPECT_NE(g1, g0);
    setFile("[S]\r\nk=222\r\n");
    EXPECT_NE(ini.generation(), g1);
    EXPECT_EQ(ini.ReadINI("S", "k"), "222");
}

TEST_F(IniSharingTest, PointingAtAnotherFileChangesTheGeneration) {
    Ini ini;
    ini.setIniName(path);
    const uint64_t first = ini.generation();
    ini.setIniName(tmp.file("Other.ini"));
    EXPECT_NE(ini.generation(), first);
}

} // namespace
