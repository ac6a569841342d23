#include "testsupport/TempDir.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// What a folder holds, links not followed: each file's content, each link's target.
std::map<fs::path, std::string> contents(const fs::path& dir) {
    std::map<fs::path, std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        found[entry.path()] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                              : entry.is_regular_file() ? TempDir::read(entry.path())
                                                        : "";
    return found;
}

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

// As root, an output is written only along root's own folders and links: a folder, a link on the
// way or a file to replace that another user owns is refused, naming it and the user to run as,
// and whatever it leads to stays as it was. A device of theirs (the terminal of the user who ran
// sudo) is written into.
TEST(FileReplace, RootWritesAnOutputOnlyAlongItsOwnFoldersAndLinks) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make files of another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t user = nobody->pw_uid;
    struct Case {
        std::string name;
        // Makes the way in `mine` (root's folder) and `theirs`; answers the output and the path
        // that is refused, empty when the write goes through.
        std::function<std::pair<fs::path, fs::path>(const fs::path& mine, const fs::path& theirs)> make;
    };
    auto theirLink = [&](const fs::path& target, const fs::path& link) {
        fs::create_symlink(target, link);
        EXPECT_EQ(::lchown(link.c_str(), user, user), 0);
        return link;
    };
    for (const Case& c : {
             Case{"into their folder",
                  [](const fs::path&, const fs::path&theirs) {
                      return std::pair{theirs / "r.txt", theirs};
                  }},
             Case{"their link in their folder to root's file",
                  [&](const fs::path&mine, const fs::path&theirs) {
                      theirLink(mine / "root-only", theirs / "r.txt");
                      return std::pair{theirs / "r.txt", theirs};
                  }},
             Case{"their link in root's folder",
                  [&](const fs::path&mine, const fs::path&) {
                      return std::pair{theirLink(mine / "root-only", mine / "r.txt"), mine / "r.txt"};
                  }},
             Case{"root's link into their folder",
                  [](const fs::path&mine, const fs::path&theirs) {
                      fs::create_symlink(theirs / "r.txt", mine / "r.txt");
                      return std::pair{mine / "r.txt", theirs};
                  }},
             Case{"their link as a folder on the way",
                  [&](const fs::path&mine, const fs::path&) {
                      fs::create_directory(mine / "sub");
                      theirLink("sub", mine / "way");
                      return std::pair{mine / "way" / "r.txt", mine / "way"};
                  }},
             Case{"their file in root's folder",
                  [&](const fs::path&mine, const fs::path&) {
                      TempDir::write(mine / "r.txt", "theirs");
                      EXPECT_EQ(::chown((mine / "r.txt").c_str(), user, user), 0);
                      return std::pair{mine / "r.txt", mine / "r.txt"};
                  }},
             Case{"their device in root's folder",
                  [&](const fs::path&mine, const fs::path&) {
                      EXPECT_EQ(::mknod((mine / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                      EXPECT_EQ(::chown((mine / "null").c_str(), user, user), 0);
                      return std::pair{mine / "null", fs::path()};
                  }},
             Case{"root's own, through root's link",
                  [](const fs::path&mine, const fs::path&) {
                      fs::create_directory(mine / "sub");
                      fs::create_symlink("sub", mine / "way");
                      return std::pair{mine / "way" / ".." / "way" / "r.txt", fs::path()};
                  }},
         }) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path mine = tmp.dir() / "mine", theirs = tmp.dir() / "theirs";
        fs::create_directory(mine);
        fs::create_directory(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), user, user), 0);
        TempDir::write(mine / "root-only", "secret");
        ::chmod((mine / "root-only").c_str(), 0600);
        const auto [output, refused] = c.make(mine, theirs);
        const std::map<fs::path, std::string> before = contents(tmp.dir());
        try {
            winglue::writeOutputFile(output, "report", "the report");
            EXPECT_TRUE(refused.empty());
            if (fs::is_regular_file(output)) {
                EXPECT_EQ(TempDir::read(output), "report");
            }
        } catch (const winglue::FileError& error) {
            const std::string reason = "\"" + refused.string() + "\" belongs to nobody; run it as nobody";
            EXPECT_EQ(error.number(), 70);
            EXPECT_EQ(error.reason(), reason);
            EXPECT_EQ(error.description(), "Permission denied: cannot write the report \"" + output.string() +
                                               "\" as root: " + reason);
            EXPECT_EQ(contents(tmp.dir()), before);
        }
        EXPECT_EQ(TempDir::read(mine / "root-only"), "secret");
    }
}
