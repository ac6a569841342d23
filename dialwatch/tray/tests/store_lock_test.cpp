#include "support/TrayFixture.h"

#include "sessionstore/StoreLock.h"
#include "winglue/FileLock.h"

#include <optional>

using namespace traytest;
namespace fs = std::filesystem;

namespace {

// What lies where the store goes when the tray starts, and whether another process holds the
// store's lock then.
struct StoreAtStart {
    std::string name;
    std::optional<std::string> store; // the store's content; none: no store
    bool linkToNowhere = false;
    bool lockHeld = false;
    std::optional<std::string> expected; // the store's content after start-up; none: no store
};

void PrintTo(const StoreAtStart& c, std::ostream* out) {
    *out << c.name;
}

class StoreAtStartUp : public TrayFixture, public testing::WithParamInterface<StoreAtStart> {};

// Start-up makes a missing store empty, only under the store's lock and only if nothing has its
// name by then: a store with lines is never emptied, a link is never written through, and while
// a capture holds the lock (here longer than the tray waits) the store is left to it. Start-up
// goes on either way.
TEST_P(StoreAtStartUp, MakesTheStoreOnlyIfAbsentAndUnderTheLock) {
    const StoreAtStart& c = GetParam();
    fs::path store = dir.dir() / "Modem.dat";
    if (c.store)
        writeFile(store, *c.store);
    if (c.linkToNowhere)
        fs::create_symlink(dir.dir() / "elsewhere.dat", store);
    std::optional<winglue::FileLock> held;
    if (c.lockHeld) {
        held.emplace(sessionstore::storeLockPath(dir.dir()), "the lock");
        ASSERT_TRUE(held->tryLock());
    }
    startTray();
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(fs::is_regular_file(store) ? std::optional(readFile(store)) : std::nullopt, c.expected);
    EXPECT_EQ(fs::is_symlink(store), c.linkToNowhere);
    EXPECT_FALSE(fs::exists(dir.dir() / "elsewhere.dat"));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreAtStartUp,
                         testing::Values(StoreAtStart{"Missing", std::nullopt, false, false, ""},
                                         StoreAtStart{"WithLines", "12-17-2026 09:00:00.12 - Dialing.\r\n",
                                                      false, false, "12-17-2026 09:00:00.12 - Dialing.\r\n"},
                                         StoreAtStart{"LinkToNowhere", std::nullopt, true, false,
                                                      std::nullopt},
                                         StoreAtStart{"MissingWhileACaptureHoldsTheLock", std::nullopt, false,
                                                      true, std::nullopt}),
                         [](const testing::TestParamInfo<StoreAtStart>& param) { return param.param.name; });

// A capture that gave up waiting for the store's lock is shown and retried; the pruning, which
// would wait as long again, is left to the next log check.
TEST_F(TrayFixture, ACaptureThatGaveUpWaitingForTheLockSkipsThePruning) {
    startTray();
    tick(10);
    tray::LogCheckResult failed;
    failed.error = sessionstore::StoreInUse;
    failed.description = "File already open: the session store is in use";
    ASSERT_TRUE(logCheck.finish(failed));
    EXPECT_EQ(logCheck.started, std::vector<std::string>{"capture"});
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Error '55', File already open: the session store is in use");
    EXPECT_EQ(monitor.scheduler().Status(), "");
    EXPECT_EQ(monitor.scheduler().LastLogLength(), 0u);
    EXPECT_TRUE(windows.menuEnabled);
    EXPECT_EQ(tip(), "Dialmeter");
    tick(10);
    EXPECT_EQ(logCheck.waiting, "capture");
}

} // namespace
