/*
 * Checks the small file that keeps one dated log line until it can be added to the modem log.
 * write() replaces that line, recover() moves it to the end of the log and deletes the file, and
 * minutePassed() counts minutes to say when a new write is due. The cases concentrate on stops and
 * failures: the log must neither lose its own lines nor gain half a line or the same line twice.
 */
#include "testsupport/TempDir.h"
#include "tray/LastSeenFile.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

using logformat::makeDate;
using logformat::makeTime;
using testsupport::TempDir;

// dir comes first because the two paths below are built from it. Members are destroyed in reverse
// order, so the directory also outlives the file object.
class LastSeen : public ::testing::Test {
protected:
    TempDir dir{"lastseen"};
    std::filesystem::path log = dir.dir() / "modem.log";
    tray::LastSeenFile file{dir.dir() / "~Dm.tmp"};
};

TEST_F(LastSeen, WriteReplacesTheLineAndRecoverAppendsItToTheLog) {
    file.write({makeDate(2026, 12, 17), makeTime(9, 5, 7)}, "mm-dd-yyyy", "Hanging up");
    // The date form is taken anew with each call: "d/m/yy" gives 17/12/26, and the hundredths are
    // written as .00.
    file.write({makeDate(2026, 12, 17), makeTime(10, 0, 1)}, "d/m/yy", "Hanging up");
    EXPECT_EQ(TempDir::read(file.path()), "17/12/26 10:00:01.00 - Hanging up\r\n");

    TempDir::write(log, "12-17-2026 09:00:00.12 - Dialing.\r\n");
    file.recover(log);
    EXPECT_EQ(TempDir::read(log),
              "12-17-2026 09:00:00.12 - Dialing.\r\n17/12/26 10:00:01.00 - Hanging up\r\n");
    EXPECT_FALSE(std::filesystem::exists(file.path()));
    // A second call must not add the line again.
    file.recover(log); // nothing left to recover
    EXPECT_EQ(TempDir::read(log),
              "12-17-2026 09:00:00.12 - Dialing.\r\n17/12/26 10:00:01.00 - Hanging up\r\n");
}

TEST_F(LastSeen, WriteFailureIsError75NamingTheFile) {
    // A directory in the file's place makes the write fail.
    std::filesystem::create_directory(file.path());
    try {
        file.write({makeDate(2026, 12, 17), makeTime(10, 0, 0)}, "mm-dd-yyyy", "Hanging up");
        FAIL() << "no error";
    } catch (const winglue::RuntimeError& error) {
        EXPECT_EQ(error.number(), 75);
        EXPECT_NE(error.description().find(file.path().string()), std::string::npos);
    }
}

// A file cut short or emptied by a stop in the middle of a write, and a log without its last line
// end: the log gains a whole line or nothing, and its own lines stay as they are.
struct DamagedCase {
    // Also becomes the test's name through the generator below, so it may hold only letters and
    // digits.
    const char* name;
    const char* lastSeen;
    const char* log;
    const char* logAfter;
};
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class Damaged : public LastSeen, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(Damaged, RecoverKeepsTheLogWhole) {
    const DamagedCase& c = GetParam();
    TempDir::write(file.path(), c.lastSeen);
    TempDir::write(log, c.log);
    file.recover(log);
    EXPECT_EQ(TempDir::read(log), c.logAfter);
    EXPECT_FALSE(std::filesystem::exists(file.path()));
}

// The line end is supplied where it is missing: after the cut "12-17-2026 10:0", and between "a"
// and "x". An empty log gets none in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, Damaged,
    ::testing::Values(DamagedCase{"Empty", "", "a\r\n", "a\r\n"},
                      DamagedCase{"OnlyALineEnd", "\r\n", "a\r\n", "a\r\n"},
                      DamagedCase{"CutBeforeTheLineEnd", "12-17-2026 10:0", "a\r\n",
                                  "a\r\n12-17-2026 10:0\r\n"},
                      DamagedCase{"SecondLineIgnored", "x\r\ny\r\n", "a\r\n", "a\r\nx\r\n"},
                      DamagedCase{"LogWithoutItsLastLineEnd", "x\r\n", "a", "a\r\nx\r\n"},
                      DamagedCase{"EmptyLog", "x\r\n", "", "x\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LastSeen, ALogThatCannotBeWrittenKeepsTheFileForTheNextStart) {
    TempDir::write(file.path(), "x\r\n");
    // A directory at the log's path makes the append fail. recover() then raises no error and
    // leaves the file with its line intact.
    std::filesystem::create_directory(log);
    file.recover(log);
    EXPECT_EQ(TempDir::read(file.path()), "x\r\n");
}

// With 3 the third and sixth minutes are due, as the count restarts each time. Two more minutes
// leave it at 2, so the next call with 1 is due at once and sets it back to 0.
TEST_F(LastSeen, DueEveryCheckConnectionMinutesAndAtOnceWhenLowered) {
    std::vector<bool> due;
    for (int minute = 0; minute < 6; ++minute)
        due.push_back(file.minutePassed(3));
    EXPECT_EQ(due, (std::vector<bool>{false, false, true, false, false, true}));
    file.minutePassed(3);
    file.minutePassed(3);
    EXPECT_TRUE(file.minutePassed(1)); // lowered below the minutes counted
    EXPECT_EQ(file.HeartbeatTicks(), 0);
}

} // namespace
