/*
 * Covers the tray's log check from the modem log to the box the user sees, and two threaded
 * helpers. The StoreCheck cases run a SessionStoreChecker inside the tray's own ticks: they change
 * the log, the store or the settings snapshot, tick, then compare the store file, the boxes and
 * the remembered log length. The Describe and Failure tables fix how a result becomes text and
 * which half of the check speaks for which error. The last two cases cross threads, one through an
 * event loop, one through a gate that holds the back end.
 */
#include "support/TrayFixture.h"
#include "tray/SessionStoreChecker.h"
#include "tray/Workers.h"
#include "winglue/SimulatedDialup.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <QThread>
#include <condition_variable>
#include <mutex>
#include <optional>

using namespace traytest;

namespace {

// The log check over the real session store, run at once.
class StoreCheck : public TrayFixture {
protected:
    // checker is built from simulated, so simulated has to be declared first. With inlineChecker
    // set, ManualLogCheck::start calls the checker and passes on its answer before it returns, so
    // capture and prune are both over when tick() comes back.
    StoreCheck() : simulated(dir.dir() / "dialup-sim.state"), checker(dir.dir(), clock, simulated) {
        logCheck.inlineChecker = &checker;
    }
    winglue::SimulatedDialup simulated;
    tray::SessionStoreChecker checker;
};

TEST_F(StoreCheck, NewModemLogLinesReachTheStore) {
    writeFile(dir.dir() / "dialup-sim.state", "connected=yes\nname=HomeNet\n");
    startTray();
    tick(10);
    // startTray logs one dial line and sets Timer to 10, so ten ticks make one check due. The
    // store gets the line with a hyphen and the connection's name after it.
    EXPECT_EQ(readFile(monitor.storePath()), "12-17-2026 09:00:00.12 - Dialing.-HomeNet\r\n");
    // The third line has none of the texts that writeCompleteSettings sets (Dialing, Connection
    // established, Hanging up), and the expected store is without it. The other two are stored as
    // logged; only the dial line carries a name.
    appendLog("12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n"
              "12-17-2026 09:10:00.03 - Hanging up the modem.\r\n"
              "12-17-2026 09:10:00.10 - Modem reset.\r\n");
    tick(10);
    EXPECT_EQ(readFile(monitor.storePath()),
              "12-17-2026 09:00:00.12 - Dialing.-HomeNet\r\n"
              "12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n"
              "12-17-2026 09:10:00.03 - Hanging up the modem.\r\n");
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(monitor.scheduler().LastLogLength(), std::filesystem::file_size(logPath));
}

// The demo's generator dials with the simulated connection "dialing" under the account's name: the
// tray's capture of the dial line, before the link is up, stores it with that account.
TEST_F(StoreCheck, ADialLineCapturedWhileDiallingGetsItsConnection) {
    writeFile(dir.dir() / "dialup-sim.state", "connected=dialing\nname=HomeNet\n");
    startTray();
    tick(10);
    EXPECT_EQ(readFile(monitor.storePath()), "12-17-2026 09:00:00.12 - Dialing.-HomeNet\r\n");
    EXPECT_FALSE(monitor.ticks().Connected);
}

// A log line that is no log entry (the rest of a modem's answer) is passed over: no box, the
// good lines reach the store, and the log's length is remembered so it is not read again.
TEST_F(StoreCheck, AnUnreadableLogLineIsPassedOver) {
    startTray();
    appendLog("49333/ARQ/V90/LAPM/V42BIS\r\n"
              "12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n");
    tick(10);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(readFile(monitor.storePath()),
              "12-17-2026 09:00:00.12 - Dialing.-\r\n"
              "12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n");
    EXPECT_EQ(monitor.scheduler().LastLogLength(), std::filesystem::file_size(logPath));
}

// KeepLast is 3 and the clock stands at 12-17-2026: 12 - 3 = 9, so September is kept from its
// first day, not from the 17th. The line of 08-31 goes and that of 09-01 stays.
TEST_F(StoreCheck, PruningKeepsTheWindowOfMonths) {
    startTray();
    writeFile(monitor.storePath(),
              "08-31-2026 09:00:00.12 - Dialing.\r\n09-01-2026 09:00:00.12 - Dialing.\r\n");
    tick(10);
    EXPECT_EQ(readFile(monitor.storePath()),
              "09-01-2026 09:00:00.12 - Dialing.\r\n12-17-2026 09:00:00.12 - Dialing.-\r\n");
}

// A KeepLast that is no whole number prunes nothing and is told once, not at every log check;
// told again only when a later value is no whole number either.
TEST_F(StoreCheck, KeepLastThatIsNoWholeNumberIsToldOnce) {
    startTray();
    monitor.snapshot().keepLast = "1e2";
    const std::string old = "01-05-2026 09:00:00.12 - Dialing.\r\n";
    writeFile(monitor.storePath(), old);
    appendLog("12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n");
    tick(10);
    // The log has to grow again: with an unchanged length the second check would not start, and a
    // single box would prove nothing.
    appendLog("12-17-2026 09:10:00.03 - Hanging up the modem.\r\n");
    tick(10);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(
        desktop.messages[0],
        (winglue::Message{"Dialmeter - Keep_The_Last_Months",
                          "KeepLast \"1e2\" is not a whole number of months, so nothing was pruned; set it "
                          "to a whole number such as 3, or 0 to keep every month",
                          winglue::MsgIcon::Exclamation, winglue::MsgButtons::Ok}));
    EXPECT_EQ(readFile(monitor.storePath()).rfind(old, 0), 0u);

    // A valid value prunes January at last. It also stands between the two bad values, so the
    // count of two boxes below is one for 1e2 and one for 3.5.
    monitor.snapshot().keepLast = "3";
    appendLog("12-17-2026 10:00:00.00 - Dialing.\r\n");
    tick(10);
    EXPECT_EQ(readFile(monitor.storePath()).find(old), std::string::npos);
    monitor.snapshot().keepLast = "3.5";
    appendLog("12-17-2026 11:00:00.00 - Dialing.\r\n");
    tick(10);
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_NE(desktop.messages[1].text.find("\"3.5\""), std::string::npos);
}

// The capture passes over a store it cannot read and retries next time; the pruning says why.
TEST_F(StoreCheck, AStoreThatCannotBeReadIsRetriedAndReportedByThePruning) {
    startTray();
    std::filesystem::remove(monitor.storePath());
    // A directory under the store's name makes reading it fail. The file made at start-up has to
    // go first, as the name is taken until then.
    std::filesystem::create_directory(monitor.storePath());
    appendLog("12-17-2026 09:00:30.57 - Connection established at 33600bps.\r\n");
    tick(10);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].title, "Dialmeter - Keep_The_Last_Months");
    const std::string& text = desktop.messages[0].text;
    EXPECT_EQ(text.rfind("No.: 75 - ", 0), 0u) << text;
    std::string store = "\"" + monitor.storePath().string() + "\"";
    EXPECT_NE(text.find(store), std::string::npos) << text;
    EXPECT_EQ(text.find(store), text.rfind(store)) << text; // named once
    EXPECT_EQ(monitor.scheduler().LastLogLength(), 0u);     // the next check reads the log again
    EXPECT_TRUE(std::filesystem::exists(dir.dir() / sessionstore::StoreLockName));
}

struct DescribeCase {
    const char* description;
    const char* file;
    std::size_t line;
    const char* reason;
    const char* shown;
};
// Short names in the test listing instead of a dump of the bytes.
void PrintTo(const DescribeCase& c, std::ostream* os) {
    *os << "\"" << c.shown << "\"";
}

class Describe : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(Describe, NamesTheFileAndTheReasonOnce) {
    tray::LogCheckResult result;
    result.error = 70;
    result.description = GetParam().description;
    result.file = GetParam().file;
    result.line = GetParam().line;
    result.reason = GetParam().reason;
    EXPECT_EQ(tray::describe(result), GetParam().shown);
}

// A description that already holds the path and the reason stays as it is. Otherwise the path is
// added in parentheses and the reason after a colon; with a line number above 0, the line and the
// path follow the description instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, Describe,
    ::testing::Values(DescribeCase{"Type mismatch", "", 0, "", "Type mismatch"},
                      DescribeCase{"Permission denied: cannot read \"/d/Modem.dat\" (Permission denied)",
                                   "/d/Modem.dat", 0, "Permission denied",
                                   "Permission denied: cannot read \"/d/Modem.dat\" (Permission denied)"},
                      DescribeCase{"Permission denied", "/d/Modem.dat", 0, "Read-only file system",
                                   "Permission denied (\"/d/Modem.dat\"): Read-only file system"},
                      DescribeCase{"Invalid procedure call", "/d/modem.log", 3, "",
                                   "Invalid procedure call in line 3 of \"/d/modem.log\""}));

struct FailureCase {
    tray::LogCheckHalf half;
    int error;
    const char* title; // nullptr: the tray says nothing
    const char* text;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << (c.half == tray::LogCheckHalf::Capture ? "capture " : "prune ") << c.error;
}

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, BoxOrSilence) {
    const FailureCase& c = GetParam();
    tray::LogCheckResult result;
    result.error = c.error;
    result.description = "Described";
    result.file = "/d/Modem.dat";
    std::optional<tray::LogCheckMessage> message = tray::failureMessage(c.half, result);
    // A null title stands for silence, and the row ends here because the comparisons below need
    // both strings. The streamed text is evaluated only when the expectation fails, which is when
    // there is a message to read.
    if (!c.title) {
        EXPECT_FALSE(message) << message->text;
        return;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->title, c.title);
    EXPECT_EQ(message->text, c.text);
}

constexpr auto Capture = tray::LogCheckHalf::Capture;
constexpr auto Prune = tray::LogCheckHalf::Prune;
// The halves share out the errors: 9 and 75 are silent in the capture and shown by the pruning, 55
// is shown by the capture and silent in the pruning. So one cause met by both halves gives one
// box.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(
        FailureCase{Capture, 0, nullptr, nullptr}, FailureCase{Capture, 9, nullptr, nullptr},
        FailureCase{Capture, 75, nullptr, nullptr},
        FailureCase{Capture, 55, "Dialmeter - Get_Log_Contents", "Error '55', Described (\"/d/Modem.dat\")"},
        FailureCase{Capture, 61, "Dialmeter - Get_Log_Contents", "Error '61', Described (\"/d/Modem.dat\")"},
        FailureCase{Prune, 0, nullptr, nullptr}, FailureCase{Prune, 55, nullptr, nullptr},
        FailureCase{Prune, 9, "Dialmeter - Keep_The_Last_Months", "No.: 9 - Described (\"/d/Modem.dat\")"},
        FailureCase{Prune, 75, "Dialmeter - Keep_The_Last_Months",
                    "No.: 75 - Described (\"/d/Modem.dat\")"}));

struct MonthCase {
    std::int16_t month, year, days;
    bool box;
};

// 2024 is a leap year and 1900 is not, being divisible by 100 but not by 400. Months 0 and 13 lie
// just outside the range and give 1 day and a box. Each row has a new desktop, so the counts do
// not add up.
TEST(DaysInMonth, AnImpossibleMonthIsAProgramError) {
    for (MonthCase c :
         {MonthCase{2, 2024, 29, false}, MonthCase{2, 1900, 28, false}, MonthCase{12, 2026, 31, false},
          MonthCase{0, 2026, 1, true}, MonthCase{13, 2026, 1, true}}) {
        testsupport::RecordingDesktop desktop;
        EXPECT_EQ(tray::DaysInMonth(c.month, c.year, desktop), c.days) << c.month << "/" << c.year;
        if (c.box) {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0],
                      (winglue::Message{"Function Error", "Program Error, The value must be betwen 1 to 12.",
                                        winglue::MsgIcon::Critical, winglue::MsgButtons::Ok}));
        } else {
            EXPECT_TRUE(desktop.messages.empty()) << c.month;
        }
    }
}

// Stands in for the store: says on which thread it ran.
class ThreadReporter : public tray::LogChecker {
public:
    tray::LogCheckResult capture(const tray::Snapshot&) override { return report(); }
    tray::LogCheckResult prune(const tray::Snapshot&) override { return report(); }
    // linesRead serves as a flag here: 0 on the application's thread, 1 on another. A
    // QCoreApplication has to exist, as its thread is the one compared with.
    tray::LogCheckResult report() {
        tray::LogCheckResult result;
        result.linesRead = QThread::currentThread() == QCoreApplication::instance()->thread() ? 0 : 1;
        return result;
    }
};

TEST(ThreadedLogCheck, RunsOffTheGuiThreadAndAnswersOnIt) {
    ThreadReporter reporter;
    tray::ThreadedLogCheckRunner runner(reporter);
    QEventLoop loop;
    std::vector<std::size_t> ranElsewhere;
    bool answeredOnGuiThread = true;
    // Both answers come through this function, on the thread that runs the loop, so the vector
    // needs no lock. Only the second answer ends the loop.
    auto done = [&](const tray::LogCheckResult& result) {
        ranElsewhere.push_back(result.linesRead);
        answeredOnGuiThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
        if (ranElsewhere.size() == 2)
            loop.quit();
    };
    runner.capture({}, done);
    runner.prune({}, done);
    loop.exec();
    EXPECT_EQ(ranElsewhere, (std::vector<std::size_t>{1, 1}));
    EXPECT_TRUE(answeredOnGuiThread);
}

} // namespace

namespace {

// What the test sees of a back end that answers only when the test lets it; it outlives the
// back end, which the watch owns.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> answers{0}, hangUps{0};
    // open changes under the mutex, so a worker between its look at open and its wait cannot miss
    // the wake-up. It stays true, and later calls of state() pass straight through.
    void letThrough() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

class GatedDialup : public winglue::DialupService {
public:
    explicit GatedDialup(Gate& gate) : m_gate(gate) {}
    // Blocks the calling thread until the gate is open. The predicate covers a gate opened before
    // the wait as well as a spurious wake-up.
    winglue::DialupState state() override {
        std::unique_lock lock(m_gate.mutex);
        m_gate.opened.wait(lock, [this] { return m_gate.open; });
        ++m_gate.answers;
        return {true, "HomeNet"};
    }
    bool hangUp() override {
        ++m_gate.hangUps;
        return true;
    }
    bool usable() override { return true; }

private:
    Gate& m_gate;
};

TEST(ThreadedDialupWatch, AnswersAtOnceWhileTheBackEndIsSlow) {
    // Declared outside the block, so the counts can still be read once the watch and its back end
    // are gone.
    Gate gated;
    {
        tray::ThreadedDialup watch(std::make_unique<GatedDialup>(gated));
        std::string name = "stale";
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(watch.IADConnectState(name)); // no answer yet, and the tick does not wait
        EXPECT_EQ(name, "");
        for (int i = 0; i < 5; ++i)
            watch.IADDisconnect();
        // Has to come before the block ends: the worker may still be held in state(), and the
        // watch's destruction waits for it to finish.
        gated.letThrough();
    }                            // the worker finishes what was asked
    EXPECT_EQ(gated.answers, 1); // the questions asked while one waited were one question
    EXPECT_EQ(gated.hangUps, 1);
}

} // namespace
