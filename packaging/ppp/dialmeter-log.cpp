// dialmeter-log: appends one line to the modem log that dialwatch and dialmeter read.
//
//   dialmeter-log LOG dial PEER        a dial attempt:        "Dialing PEER"
//   dialmeter-log LOG dial-once PEER   the same, unless the log's last line already is one
//   dialmeter-log LOG connect SPEED    the link is up:        "Connection established at SPEEDbps."
//   dialmeter-log LOG disconnect       the link is down:      "Disconnected."
//
// Every line reads "MM-DD-YYYY HH:MM:SS.hh - message" and ends with CR LF, so the message always
// starts at character 26. Two lines never share a second (the session store tells lines apart by
// date and time): a line that would repeat the second of the log's last line waits for the next.
// DIALMETER_LOG_TIME ("MM-DD-YYYY HH:MM:SS.hh") fixes the time stamp instead of the clock.
//
// It runs as root under pppd and NetworkManager, so it never follows a link and never writes
// where another user could swap a file in: every folder from "/" to the log is opened one at a
// time without following links and checked on its open descriptor (owned by root or by the
// user running this program, writable by nobody else; a sticky folder such as /tmp may lie on
// the way but never be the log's own folder), and the log itself is opened in that folder
// without following a link and checked on its descriptor to be a regular file. Missing folders
// are made with mode 0755, a new log gets 0644.
//
// Writers take turns on the lock file ".LOG.lock" beside the log (0600, this user's), never on
// the log, which everyone may read: a reader cannot hold a writer up. A line is written whole or
// not at all: after a short write (a full disk) the log is cut back to its old length.
//
// Exit status 0 when the line was written, 1 when not (with a message on standard error), 2 for
// a bad command line.

#include "winglue/FileLock.h"
#include "winglue/FileReplace.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using winglue::FileDescriptor;

struct Failure {
    int status;
    std::string message;
};

[[noreturn]] void fail(int status, std::string message) {
    throw Failure{status, std::move(message)};
}

std::string reason(int error) {
    return std::strerror(error);
}

// Printable ASCII without "-" (the search reads a call's account from the text after the first
// "-" of a dial line), at most 64 characters; "modem" when nothing is left.
std::string cleanPeer(std::string_view peer) {
    std::string clean;
    for (char c : peer.substr(0, 64))
        clean += c < 0x20 || c > 0x7e || c == '-' ? '_' : c;
    return clean.empty() ? "modem" : clean;
}

// Figures only, without leading zeros; anything else (0 included) is not known.
std::string cleanSpeed(std::string_view speed) {
    if (speed.empty() || speed.find_first_not_of("0123456789") != std::string_view::npos)
        return "unknown";
    size_t first = speed.find_first_not_of('0');
    if (first == std::string_view::npos)
        return "unknown";
    return std::string(speed.substr(first, 12));
}

bool isFixedTime(std::string_view text) {
    constexpr std::string_view shape = "##-##-#### ##:##:##.##";
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '#' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i])
            return false;
    return true;
}

std::string clockStamp() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char text[40];
    std::strftime(text, sizeof text, "%m-%d-%Y %H:%M:%S", &local);
    char hundredths[24];
    std::snprintf(hundredths, sizeof hundredths, ".%02ld", now.tv_nsec / 10000000);
    return std::string(text) + hundredths;
}

// A folder on the way to the log: owned by root or by this user and writable by nobody else. A
// folder that others may write is passed only when it is sticky (others cannot rename or remove
// what is ours in it) and is not the log's own folder.
void checkFolder(int fd, const std::string& path, bool logFolder) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(1, "cannot examine " + path + ": " + reason(errno));
    const uid_t me = ::geteuid();
    if (st.st_uid != 0 && st.st_uid != me)
        fail(1, "refusing a log whose folder another user owns: " + path);
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (othersWrite && (logFolder || (st.st_mode & S_ISVTX) == 0))
        fail(1, "refusing a log whose folder others can write to: " + path +
                    (me == 0 ? " (only root may write to it)" : ""));
}

// The log's folder, opened from "/" one folder at a time without following a link; missing
// folders are made.
FileDescriptor openLogFolder(const std::string& log, std::string& name) {
    std::vector<std::string> parts;
    for (size_t start = 1; start <= log.size();) {
        size_t end = log.find('/', start);
        if (end == std::string::npos)
            end = log.size();
        std::string part = log.substr(start, end - start);
        if (part == "..")
            fail(2, "the log's path must not hold \"..\": " + log);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty() || log.back() == '/')
        fail(2, "the log must name a file: " + log);
    name = parts.back();
    parts.pop_back();

    FileDescriptor folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string path;
    if (folder.get() < 0)
        fail(1, "cannot open /: " + reason(errno));
    checkFolder(folder.get(), "/", parts.empty());
    for (size_t i = 0; i < parts.size(); ++i) {
        path += "/" + parts[i];
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(folder.get(), parts[i].c_str(), flags);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(folder.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST)
                fail(1, "cannot create the folder " + path + ": " + reason(errno));
            next = ::openat(folder.get(), parts[i].c_str(), flags);
        }
        if (next < 0) {
            if (errno == ELOOP || errno == ENOTDIR)
                fail(1, "refusing a log path through a symbolic link or a file: " + path);
            fail(1, "cannot open the folder " + path + ": " + reason(errno));
        }
        folder = FileDescriptor(next);
        checkFolder(folder.get(), path, i + 1 == parts.size());
    }
    return folder;
}

// The log opened for reading and appending in its folder, never through a link, and whether it
// was made now.
FileDescriptor openLog(int folder, const std::string& name, const std::string& log, bool& created) {
    const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL, 0644);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::openat(folder, name.c_str(), flags);
    if (fd < 0) {
        if (errno == ELOOP)
            fail(1, "refusing to write to a symbolic link: " + log);
        fail(1, "cannot open " + log + ": " + reason(errno));
    }
    FileDescriptor file(fd);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        fail(1, "cannot examine " + log + ": " + reason(errno));
    if (!S_ISREG(st.st_mode))
        fail(1, "not a regular file: " + log);
    // A log made here is readable by everyone, whatever the umask.
    if (created && ::fchmod(file.get(), 0644) != 0)
        fail(1, "cannot set the mode of " + log + ": " + reason(errno));
    return file;
}

// The log's last line without its line end ("" for an empty log).
std::string lastLine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return {};
    const off_t size = st.st_size;
    const off_t start = size > 512 ? size - 512 : 0;
    std::string tail(static_cast<size_t>(size - start), '\0');
    ssize_t got = ::pread(fd, tail.data(), tail.size(), start);
    if (got <= 0)
        return {};
    tail.resize(static_cast<size_t>(got));
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
        tail.pop_back();
    size_t newline = tail.rfind('\n');
    return newline == std::string::npos ? tail : tail.substr(newline + 1);
}

bool isDialLine(std::string_view line) {
    return line.size() > 25 && isFixedTime(line.substr(0, 22)) && line.substr(22, 3) == " - " &&
           line.substr(25).starts_with("Dialing ");
}

// The writers of one log take turns on a lock file beside it, ".<log>.lock", made 0600: only the
// user who writes the log (root, for the hooks) can open it, while the log itself stays open to
// every reader and unlocked, so no reader can hold its writer up. The wait is long enough for
// a queue of writers that each wait for the next second, and no longer.
std::unique_ptr<winglue::FileLock> lock(int folder, const std::string& name, const std::string& log) {
    const std::string lockName = "." + name + ".lock";
    const std::string path = std::filesystem::path(log).parent_path() / lockName;
    auto held = std::make_unique<winglue::FileLock>(folder, lockName, path, "the modem log");
    struct stat st {};
    if (::fstat(held->descriptor(), &st) != 0)
        fail(1, "cannot examine " + path + ": " + reason(errno));
    // One that another user owns, they could open and hold.
    if (st.st_uid != ::geteuid())
        fail(1, "refusing a lock file that another user owns: " + path);
    held->lock(std::chrono::seconds(30));
    return held;
}

// Appends the line whole or not at all: after a short write (a full disk, a file size limit) the
// log is cut back to its old length, so that the next line does not join the fragment.
void append(int fd, const std::string& line, const std::string& log) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(1, "cannot examine " + log + ": " + reason(errno));
    ssize_t written = ::write(fd, line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size()))
        return;
    const int error = written < 0 ? errno : ENOSPC;
    if (::ftruncate(fd, st.st_size) != 0)
        fail(1, "cannot write to " + log + ": " + reason(error) +
                    "; cannot remove the part written: " + reason(errno));
    fail(1, "cannot write to " + log + ": " + reason(error));
}

int run(int argc, char** argv) {
    if (argc < 3)
        fail(2, "usage: dialmeter-log LOG dial|dial-once PEER | connect SPEED | disconnect");
    const std::string log = argv[1];
    const std::string event = argv[2];
    const std::vector<std::string_view> args(argv + 3, argv + argc);
    auto usage = [] { fail(2, "usage: dialmeter-log LOG dial|dial-once PEER | connect SPEED | disconnect"); };
    if (!log.starts_with('/'))
        fail(2, "the log must be an absolute path: " + log);

    std::string message;
    if (event == "dial" || event == "dial-once") {
        if (args.size() != 1)
            usage();
        message = "Dialing " + cleanPeer(args[0]);
    } else if (event == "connect") {
        if (args.size() != 1)
            usage();
        message = "Connection established at " + cleanSpeed(args[0]) + "bps.";
    } else if (event == "disconnect") {
        if (!args.empty())
            usage();
        message = "Disconnected.";
    } else {
        usage();
    }

    const char* fixedTime = std::getenv("DIALMETER_LOG_TIME");
    const bool fixed = fixedTime && *fixedTime;
    if (fixed && !isFixedTime(fixedTime))
        fail(2, std::string("DIALMETER_LOG_TIME must read MM-DD-YYYY HH:MM:SS.hh: ") + fixedTime);

    ::umask(022);
    std::string name;
    FileDescriptor folder = openLogFolder(log, name);
    auto held = lock(folder.get(), name, log);
    bool created = false;
    FileDescriptor file = openLog(folder.get(), name, log, created);

    std::string last = lastLine(file.get());
    if (event == "dial-once" && isDialLine(last))
        return 0;
    std::string line = (fixed ? std::string(fixedTime) : clockStamp()) + " - " + message;
    for (int tries = 0; !fixed && tries < 30 && last.substr(0, 19) == line.substr(0, 19); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        line = clockStamp() + " - " + message;
    }
    line += "\r\n";
    append(file.get(), line, log);
    if (!file.close())
        fail(1, "cannot write to " + log + ": " + reason(errno));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "dialmeter-log: %s\n", failure.message.c_str());
        return failure.status;
    } catch (const winglue::RuntimeError& error) {
        std::fprintf(stderr, "dialmeter-log: %s\n", error.description().c_str());
        return 1;
    }
}
