#include "support/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// One capture case file: settings that differ from the usual ones ("Key: value"), then sections
// "--- store", "--- log", "--- expect store" and "--- expect error" (the error number, then the
// description), one line per line; "{CR}" in a line stands for a lone CR.
struct CaptureCase {
    std::string name;
    std::map<std::string, std::string> settings;
    std::map<std::string, std::vector<std::string>> sections;
};

CaptureCase loadCase(const std::filesystem::path& file) {
    CaptureCase c{file.stem().string(), {}, {}};
    std::ifstream in(file);
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("--- ", 0) == 0)
            section = &c.sections[line.substr(4)];
        else if (section)
            section->push_back(replaced(line, "{CR}", "\r"));
        else if (!line.empty() && line[0] != '#')
            c.settings[line.substr(0, line.find(':'))] = line.substr(line.find(':') + 2);
    }
    return c;
}

std::vector<CaptureCase> allCases() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(DM_TEST_DATA "/capture"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<CaptureCase> cases;
    for (const auto& file : files)
        cases.push_back(loadCase(file));
    return cases;
}

// The counts of a result in the form the case files write them.
std::string counts(const sessionstore::LogCheckResult& r) {
    std::string text = "read " + std::to_string(r.linesRead) + ", matched " + std::to_string(r.linesMatched) +
                       ", stored " + std::to_string(r.linesStored) + ", passed over " +
                       std::to_string(r.linesPassedOver);
    if (r.linesPassedOver > 0)
        text += " (line " + std::to_string(r.firstPassedOverLine) + ": " + r.firstPassedOverText + ")";
    return text + ", pruned " + std::to_string(r.linesPruned) + ", store " + std::to_string(r.storeLines);
}

class CaptureCases : public testing::TestWithParam<CaptureCase> {};

void PrintTo(const CaptureCase& c, std::ostream* out) {
    *out << c.name;
}

// The case's settings, store and log in the fixture; the store as it was written, if it was.
std::optional<std::string> prepare(StoreFixture& f, const CaptureCase& c) {
    for (const auto& [key, value] : c.settings) {
        if (key == "DateFormat")
            f.settings.dateFormat = value;
        else if (key == "ConnectString")
            f.settings.connectString = value;
        else if (key == "DisconnectString")
            f.settings.disconnectString = value;
        else if (key == "PreConnect")
            f.settings.preConnect = value;
        else if (key == "InternetMajorVersion")
            f.settings.internetMajorVersion = std::stoi(value);
        else if (key == "Connection")
            f.dialup.current = {true, value};
        else
            ADD_FAILURE() << "unknown setting " << key;
    }
    std::optional<std::string> before;
    if (c.sections.count("store"))
        f.writeStore(*(before = crlf(c.sections.at("store"))));
    if (c.sections.count("log"))
        f.writeLog(crlf(c.sections.at("log")));
    return before;
}

} // namespace

TEST_P(CaptureCases, StoreAfterCapture) {
    const CaptureCase& c = GetParam();
    StoreFixture f;
    std::optional<std::string> before = prepare(f, c);

    sessionstore::LogCheckResult result = f.capture();
    if (c.sections.count("expect counts")) {
        EXPECT_EQ(counts(result), c.sections.at("expect counts").at(0));
    }

    if (c.sections.count("expect error")) {
        const std::vector<std::string>& expected = c.sections.at("expect error");
        EXPECT_EQ(std::to_string(result.error), expected.at(0));
        EXPECT_EQ(result.description, replaced(replaced(expected.at(1), "{log}", f.logPath().string()),
                                               "{store}", f.storePath().string()));
    } else {
        EXPECT_TRUE(result.ok()) << result.error << " " << result.description;
    }
    if (c.sections.count("expect store"))
        EXPECT_EQ(f.store(), crlf(c.sections.at("expect store")));
    else if (before)
        EXPECT_EQ(f.store(), *before);
    else
        EXPECT_FALSE(f.storeExists());
    EXPECT_TRUE(f.strayFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, CaptureCases, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<CaptureCase>& test) {
                             std::string name = test.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(Capture, WritesAnEmptyStoreWhenThereIsNeitherStoreNorLog) {
    StoreFixture f;
    EXPECT_TRUE(f.capture().ok());
    EXPECT_TRUE(f.storeExists());
    EXPECT_EQ(f.store(), "");
}

// Also when a stray CR inside the log's first line makes it the store's first line: the next
// capture still reads that line whole, so it neither splits it nor stores the lines again.
TEST(Capture, SecondCaptureOfTheSameLogAddsNothing) {
    for (const char* dial : {"09-01-2000 21:15:07.33 - Send: ATDT5551234<cr>",
                             "09-01-2000 21:15:07.33 - Send: ATDT5551234\r<cr>-Home"}) {
        StoreFixture f;
        f.writeLog(crlf({dial, "09-01-2000 21:15:30.12 - Connection established at 115200bps.",
                         "09-01-2000 22:01:10.50 - Hanging up the modem."}));
        f.capture();
        std::string first = f.store();
        EXPECT_EQ(first, f.read(f.logPath())) << dial;
        f.capture();
        EXPECT_EQ(f.store(), first) << dial;
    }
}

TEST(Capture, LogThatStartsAnewKeepsTheStoredLines) {
    StoreFixture f;
    f.writeLog(crlf({"09-01-2000 21:15:07.33 - Send: ATDT5551234<cr>",
                     "09-01-2000 21:15:30.12 - Connection established at 115200bps.",
                     "09-01-2000 22:01:10.50 - Hanging up the modem."}));
    f.capture();
    f.writeLog(crlf({"09-02-2000 08:00:00.00 - Send: ATDT5551234<cr>"}));
    f.capture();
    EXPECT_EQ(f.store(), crlf({"09-01-2000 21:15:07.33 - Send: ATDT5551234<cr>",
                               "09-01-2000 21:15:30.12 - Connection established at 115200bps.",
                               "09-01-2000 22:01:10.50 - Hanging up the modem.",
                               "09-02-2000 08:00:00.00 - Send: ATDT5551234<cr>"}));
}

// Lines end at LF with or without a CR before it, the last one also without any line end; the
// bytes of a line are stored exactly, whatever they are, and the store gets CR LF.
TEST(Capture, KeepsTheBytesOfEveryLine) {
    StoreFixture f;
    const std::string hangUp = " - Hanging up the modem. ";
    std::string nul = "09-01-2000 21:00:00.00" + hangUp +
                      std::string("\0"
                                  "555",
                                  4);
    std::string latin1 = "09-01-2000 21:00:01.00" + hangUp + "'Caf\xE9' \xFF\xFE";
    std::string longLine = "09-01-2000 21:00:02.00" + hangUp + std::string(100000, '9');
    std::string innerCr = "09-01-2000 21:00:03.00" + hangUp + "1\r2";
    std::string last = "09-01-2000 21:00:04.00" + hangUp + "end";
    f.writeStore("08-30-2000 20:00:01.10 - Send: ATDT1\n08-30-2000 20:00:30.22 - Connection established.");
    f.writeLog(nul + "\n" + latin1 + "\r\n" + longLine + "\n" + innerCr + "\n" + last);
    EXPECT_TRUE(f.capture().ok());
    std::string expected =
        crlf({"08-30-2000 20:00:01.10 - Send: ATDT1", "08-30-2000 20:00:30.22 - Connection established.", nul,
              latin1, longLine, innerCr, last});
    EXPECT_TRUE(f.store() == expected) << "the store differs from what was read";
}

TEST(Capture, AsksForTheConnectionOnceForAllDialLines) {
    StoreFixture f;
    f.settings.internetMajorVersion = 5;
    f.dialup.current = {true, "Home"};
    f.writeLog(crlf({"09-01-2000 21:15:07.33 - Send: ATDT5551234<cr>",
                     "09-01-2000 21:15:30.12 - Connection established at 115200bps.",
                     "09-01-2000 22:01:10.50 - Hanging up the modem.",
                     "09-01-2000 23:00:00.00 - Send: ATDT5550000<cr>"}));
    f.capture();
    EXPECT_EQ(f.dialup.asked, 1);
    EXPECT_EQ(f.store(), crlf({"09-01-2000 21:15:07.33 - Send: ATDT5551234<cr>-Home",
                               "09-01-2000 21:15:30.12 - Connection established at 115200bps.",
                               "09-01-2000 22:01:10.50 - Hanging up the modem.",
                               "09-01-2000 23:00:00.00 - Send: ATDT5550000<cr>-Home"}));

    f.writeLog(crlf({"09-02-2000 21:15:30.12 - Connection established at 115200bps."}));
    f.capture();
    EXPECT_EQ(f.dialup.asked, 1);
}

// A file access error (which the tray retries without a word) keeps the store.
TEST(Capture, LogThatCannotBeReadIsAFileAccessErrorAndKeepsTheStore) {
    StoreFixture f;
    std::string store = crlf({"08-30-2000 20:00:01.10 - Send: ATDT5551234<cr>"});
    f.writeStore(store);
    std::filesystem::create_directory(f.logPath());
    EXPECT_EQ(f.capture().error, 75);
    EXPECT_EQ(f.store(), store);
}

TEST(Capture, LogWithoutReadPermissionIsReported) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    StoreFixture f;
    f.writeLog(crlf({"09-01-2000 21:15:07.33 - Send: ATDT5551234<cr>"}));
    std::filesystem::permissions(f.logPath(), std::filesystem::perms::none);
    sessionstore::LogCheckResult result = f.capture();
    EXPECT_EQ(result.error, 70);
    EXPECT_EQ(result.description.rfind("Permission denied: cannot read the modem log", 0), 0u)
        << result.description;
}

// A failure names its file and the system's own words beside the text the user is shown.
TEST(Capture, FileFailureNamesTheFileAndTheSystemsReason) {
    StoreFixture f;
    std::filesystem::create_directory(f.storePath());
    f.writeLog(crlf({"09-01-2000 21:59:00.00 - Hanging up the modem."}));
    sessionstore::LogCheckResult result = f.sessionStore.Get_Log_Contents(f.settings);
    EXPECT_EQ(result.error, 75);
    EXPECT_EQ(result.file, f.storePath());
    EXPECT_EQ(result.reason, "Is a directory");
    EXPECT_EQ(result.description.rfind("Path/File access error: cannot read the session store", 0), 0u)
        << result.description;
}

// A log check asked for while another runs (from an event handled inside it) is refused and
// changes nothing; the one that runs keeps every line.
TEST(LogCheck, NoLogCheckRunsInsideAnother) {
    StoreFixture f;
    f.settings.internetMajorVersion = 5;
    f.clock.set({logformat::makeDate(2000, 9, 15), logformat::makeTime(12, 0, 0)});
    f.writeStore(crlf({"01-05-2000 10:00:00.00 - Hanging up the modem."}));
    f.writeLog(crlf({"09-01-2000 21:15:07.33 - Send: ATDT555",
                     "09-01-2000 21:15:40.00 - Connection established at 52000bps.",
                     "09-01-2000 21:59:00.00 - Hanging up the modem."}));
    std::optional<sessionstore::LogCheckResult> nested;
    f.dialup.onState = [&] { nested = f.sessionStore.Keep_The_Last_Months(f.settings); };
    sessionstore::LogCheckResult captured = f.sessionStore.Get_Log_Contents(f.settings);
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->error, sessionstore::LogCheckBusy);
    EXPECT_TRUE(captured.ok()) << captured.description;
    EXPECT_EQ(captured.linesRead, 3u);
    EXPECT_EQ(captured.linesStored, 3u);
    EXPECT_EQ(captured.storeLines, 4u);
    EXPECT_EQ(f.store(), crlf({"01-05-2000 10:00:00.00 - Hanging up the modem.",
                               "09-01-2000 21:15:07.33 - Send: ATDT555-",
                               "09-01-2000 21:15:40.00 - Connection established at 52000bps.",
                               "09-01-2000 21:59:00.00 - Hanging up the modem."}));
    // Afterwards the pruning runs: January is outside the window.
    sessionstore::LogCheckResult pruned = f.sessionStore.Keep_The_Last_Months(f.settings);
    EXPECT_TRUE(pruned.ok());
    EXPECT_EQ(pruned.linesPruned, 1u);
    EXPECT_EQ(pruned.storeLines, 3u);
}

// A clock whose reading starts a capture, as an event handled while a pruning runs would.
class CapturingClock : public logformat::Clock {
public:
    logformat::LocalDateTime now() const override {
        if (onNow)
            onNow();
        return {logformat::makeDate(2000, 9, 15), logformat::makeTime(12, 0, 0)};
    }
    std::function<void()> onNow;
};

TEST(LogCheck, NoCaptureRunsInsideAPruning) {
    StoreFixture f;
    CapturingClock clock;
    sessionstore::SessionStore store(f.dir(), clock, f.dialup);
    const std::string old = crlf(
        {"01-05-2000 10:00:00.00 - Hanging up the modem.", "09-01-2000 21:59:00.00 - Hanging up the modem."});
    f.writeStore(old);
    f.writeLog(crlf({"09-02-2000 08:00:00.00 - Hanging up the modem."}));
    std::optional<sessionstore::LogCheckResult> nested;
    clock.onNow = [&] {
        if (!nested)
            nested = store.Get_Log_Contents(f.settings);
    };
    EXPECT_TRUE(store.Keep_The_Last_Months(f.settings).ok());
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->error, sessionstore::LogCheckBusy);
    EXPECT_EQ(f.store(), crlf({"09-01-2000 21:59:00.00 - Hanging up the modem."}));
    // The refused capture loses nothing: the next one takes the line from the log.
    EXPECT_TRUE(store.Get_Log_Contents(f.settings).ok());
    EXPECT_EQ(f.store(), crlf({"09-01-2000 21:59:00.00 - Hanging up the modem.",
                               "09-02-2000 08:00:00.00 - Hanging up the modem."}));
}

// Two processes capture their own logs into one store, turn about in no fixed order; each log
// holds only its newest line, so a line one process's rewrite drops is gone for good. Every line of
// both logs ends up in the store, none twice.
TEST(LogCheck, TwoProcessesLoseNoLine) {
    StoreFixture f;
    constexpr int rounds = 200;
    auto lineOf = [](int process, int i) {
        char text[64];
        std::snprintf(text, sizeof text, "09-%02d-2000 %02d:%02d:%02d.00 - Hanging up the modem.",
                      process + 1, i / 3600, i / 60 % 60, i % 60);
        return std::string(text);
    };
    pid_t children[2];
    for (int process = 0; process < 2; ++process) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            sessionstore::SettingsSnapshot settings = f.settings;
            settings.logFile = (f.dir() / ("log" + std::to_string(process))).string();
            sessionstore::SessionStore store(f.dir(), f.clock, f.dialup);
            int failures = 0;
            for (int i = 0; i < rounds; ++i) {
                StoreFixture::write(settings.logFile, lineOf(process, i) + "\r\n");
                failures += store.Get_Log_Contents(settings).ok() ? 0 : 1;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children[process] = pid;
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::map<std::string, int> seen;
    std::istringstream in(f.store());
    for (std::string line; std::getline(in, line);)
        ++seen[line.substr(0, line.size() - 1)];
    EXPECT_EQ(seen.size(), std::size_t(2 * rounds));
    for (int process = 0; process < 2; ++process)
        for (int i = 0; i < rounds; ++i)
            EXPECT_EQ(seen[lineOf(process, i)], 1) << lineOf(process, i);
}

// The log check in one pass leaves the store exactly as the capture followed by the pruning does,
// with the same counts, in date order or not, with unreadable lines in the store and the log.
TEST(LogCheck, OnePassEqualsCaptureThenPruning) {
    const std::vector<std::vector<std::string>> stores = {
        {},
        {"01-05-2000 10:00:00.00 - Hanging up the modem.", "09-01-2000 21:59:00.00 - Hanging up the modem."},
        {"09-01-2000 21:59:00.00 - Hanging up the modem.", "HANGUP", "01-05-2000 10:00:00.00 - Hanging up.",
         "09-02-2000 9pm.00 - Hanging up the modem.", "09-02-2000 08:00:00.00 - Send: ATDT1"},
    };
    const std::string log =
        crlf({"05-01-2000 08:00:00.00 - Send: ATDT555", "09-01-2000 21:59:00.00 - Send: ATDT555",
              "49333/ARQ/V90/LAPM/V42BIS", "09-02-2000 08:00:00.00 - Hanging up the modem.",
              "10-01-2000 08:00:00.00 - Hanging up the modem.", ""});
    for (const auto& lines : stores) {
        StoreFixture twoSteps, onePass;
        for (StoreFixture* f : {&twoSteps, &onePass}) {
            if (!lines.empty())
                f->writeStore(crlf(lines));
            f->writeLog(log);
        }
        sessionstore::LogCheckResult captured = twoSteps.capture();
        sessionstore::LogCheckResult pruned = twoSteps.prune();
        sessionstore::LogCheckResult checked = onePass.sessionStore.checkLog(onePass.settings);
        ASSERT_TRUE(checked.ok()) << checked.description;
        EXPECT_EQ(onePass.store(), twoSteps.store());
        EXPECT_EQ(checked.linesRead, captured.linesRead);
        EXPECT_EQ(checked.linesMatched, captured.linesMatched);
        EXPECT_EQ(checked.linesStored, captured.linesStored);
        EXPECT_EQ(checked.linesPassedOver, captured.linesPassedOver);
        EXPECT_EQ(checked.firstPassedOverLine, captured.firstPassedOverLine);
        EXPECT_EQ(checked.linesPruned, captured.linesPruned + pruned.linesPruned);
        EXPECT_EQ(checked.storeLines, pruned.storeLines);
        // Same data in, same store out.
        std::string after = onePass.store();
        onePass.sessionStore.checkLog(onePass.settings);
        EXPECT_EQ(onePass.store(), after);
    }
}

// Neither a FIFO nor a device is read as the store or the log: the check answers at once with
// the reason and leaves the store alone; a directory gives the system's reason.
TEST(Capture, RefusesWhatIsNoRegularFile) {
    struct Case {
        const char* what;
        bool store;
        bool fifo;
        const char* reason;
    };
    const Case cases[] = {{"log is a FIFO", false, true, "Not a regular file"},
                          {"store is a FIFO", true, true, "Not a regular file"},
                          {"log is a directory", false, false, "Is a directory"},
                          {"store is a directory", true, false, "Is a directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFixture f;
        std::filesystem::path path = c.store ? f.storePath() : f.logPath();
        if (!c.store)
            f.writeStore(crlf({"08-30-2000 20:00:01.10 - Send: ATDT1"}));
        else
            f.writeLog(crlf({"09-01-2000 21:59:00.00 - Hanging up the modem."}));
        if (c.fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(path);
        for (bool onePass : {false, true}) {
            sessionstore::LogCheckResult result =
                onePass ? f.sessionStore.checkLog(f.settings) : f.sessionStore.Get_Log_Contents(f.settings);
            EXPECT_EQ(result.error, 75);
            EXPECT_EQ(result.reason, c.reason);
            EXPECT_EQ(result.file, path);
            EXPECT_NE(result.description.find(c.reason), std::string::npos) << result.description;
        }
        if (!c.store) {
            EXPECT_EQ(f.store(), crlf({"08-30-2000 20:00:01.10 - Send: ATDT1"}));
        }
        sessionstore::LogCheckResult pruned = f.sessionStore.Keep_The_Last_Months(f.settings);
        EXPECT_EQ(pruned.ok(), !c.store);
    }
}

// A store written with CR line ends is read line by line and rewritten with CR LF: no line is
// lost with the first.
TEST(Capture, ReadsAStoreWithCrLineEnds) {
    StoreFixture f;
    const std::string modemReset = "08-30-2000 20:00:00.00 - Modem reset.";
    const std::string hangUp = "08-30-2000 21:00:00.00 - Hanging up the modem.";
    const std::string dial = "08-30-2000 22:00:00.00 - Send: ATDT1";
    f.writeStore(modemReset + "\r" + hangUp + "\r" + dial + "\r");
    f.writeLog(crlf({"09-01-2000 21:59:00.00 - Hanging up the modem."}));
    sessionstore::LogCheckResult result = f.capture();
    EXPECT_TRUE(result.ok()) << result.description;
    EXPECT_EQ(f.store(), crlf({modemReset, hangUp, dial, "09-01-2000 21:59:00.00 - Hanging up the modem."}));
    EXPECT_EQ(result.linesPruned, 0u);
    EXPECT_EQ(result.storeLines, 4u);
}

// The store is rewritten only when the capture changes a byte of it: a capture that adds no line
// and drops none leaves the file alone, and one that only gives the lines CR LF rewrites it.
TEST(Capture, RewritesTheStoreOnlyWhenItChanges) {
    class CountCreated : public winglue::WriteSteps {
    public:
        void reached(winglue::WriteStep step) override { created += step == winglue::WriteStep::Created; }
        int created = 0;
    };
    const std::string dial = "09-01-2000 21:15:07.33 - Send: ATDT5551234<cr>";
    const std::string up = "09-01-2000 21:15:30.12 - Connection established at 115200bps.";
    struct Case {
        const char* what;
        std::optional<std::string> store;
        std::string log;
        bool rewritten;
    };
    const Case cases[] = {
        {"every log line already stored", dial + "\r\n" + up + "\r\n", dial + "\r\n" + up + "\r\n", false},
        {"a log without kept lines", dial + "\r\n", "09-01-2000 21:15:08.00 - Recv: OK<cr>\r\n", false},
        {"an empty store and an empty log", "", "", false},
        {"a new line", dial + "\r\n", dial + "\r\n" + up + "\r\n", true},
        {"LF line ends", dial + "\n" + up + "\n", "", true},
        {"no line end after the last line", dial + "\r\n" + up, "", true},
        {"a store line that no setting matches", dial + "\r\n09-01-2000 21:15:08.00 - Recv: OK<cr>\r\n", "",
         false},
        {"no store yet", std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFixture f;
        if (c.store)
            f.writeStore(*c.store);
        f.writeLog(c.log);
        CountCreated steps;
        f.sessionStore.setWriteSteps(&steps);
        EXPECT_TRUE(f.capture().ok());
        EXPECT_EQ(steps.created, c.rewritten ? 1 : 0);
        if (!c.rewritten) {
            EXPECT_EQ(f.store(), *c.store);
        }
    }
}
