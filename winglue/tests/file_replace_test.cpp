#include "testsupport/TempDir.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(FileReplace, KeepsTheOldModeAndGivesANewFile0644LessTheUmask) {
    TempDir tmp;
    fs::path old = tmp.dir() / "Modem.dat";
    TempDir::write(old, "old");
    ::chmod(old.c_str(), 0600);
    winglue::replaceFile(old, "new", "the session store");
    EXPECT_EQ(TempDir::read(old), "new");
    EXPECT_EQ(modeOf(old), 0600u);

    mode_t mask = ::umask(027);
    fs::path fresh = tmp.dir() / "Dialmeter.ini";
    winglue::replaceFile(fresh, "[General]\r\n", "the settings file");
    ::umask(mask);
    EXPECT_EQ(modeOf(fresh), 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir()), fs::directory_iterator()), 2);
}

TEST(FileReplace, WritesThroughASymbolicLink) {
    TempDir tmp;
    fs::create_directory(tmp.dir() / "real");
    fs::path target = tmp.dir() / "real" / "Modem.dat";
    TempDir::write(target, "old");
    fs::create_symlink("real/Modem.dat", tmp.dir() / "Modem.dat");
    winglue::replaceFile(tmp.dir() / "Modem.dat", "new", "the session store");
    EXPECT_TRUE(fs::is_symlink(tmp.dir() / "Modem.dat"));
    EXPECT_EQ(TempDir::read(target), "new");
}

TEST(FileReplace, OneErrorNumberForEachSystemError) {
    struct Case {
        int error, number;
    };
    for (Case c : {Case{ENOENT, 53}, Case{EACCES, 70}, Case{EPERM, 70}, Case{EROFS, 70}, Case{ENOSPC, 61},
                   Case{EDQUOT, 61}, Case{EIO, 57}, Case{EISDIR, 75}, Case{EBUSY, 75}})
        EXPECT_EQ(winglue::fileErrorNumber(c.error), c.number) << c.error;
    TempDir tmp;
    try {
        winglue::replaceFile(tmp.dir() / "missing" / "Modem.dat", "x", "the session store");
        FAIL() << "no error";
    } catch (const winglue::RuntimeError& error) {
        EXPECT_EQ(error.number(), 53);
        EXPECT_NE(error.description().find("cannot write the session store"), std::string::npos);
    }
}
