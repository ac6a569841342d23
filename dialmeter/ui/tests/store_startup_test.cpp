#include "support/UiFixture.h"

#include "sessionstore/StoreLock.h"
#include "ui/Startup.h"
#include "winglue/FileLock.h"

#include <QFile>

#include <chrono>
#include <sstream>

namespace uitest {
namespace {

class StoreAtStartUp : public UiFixture {};

// The main program makes a missing store only under the store's lock: while a capture holds it
// (here longer than start-up waits) the store is left to the capture and start-up goes on; a
// store with lines is never emptied.
TEST_F(StoreAtStartUp, MakesTheStoreOnlyIfAbsentAndUnderTheLock) {
    writeSettings("[General]\nDllVersion=5\n");
    std::filesystem::path programDir = dir.path().toStdString();
    ui::StartupOptions options;
    options.programDirectory = programDir;
    options.helpDirectory = dir.filePath(QStringLiteral("help"));
    options.locale = engine::LocaleConventions::english();
    options.unrollMilliseconds = 0;
    options.storeLockWait = std::chrono::milliseconds(0);
    std::ostringstream errors;
    {
        winglue::FileLock held(sessionstore::storeLockPath(programDir), "the lock");
        ASSERT_TRUE(held.tryLock());
        ui::Startup startup(options, desktop, dialogs, clock, errors);
        EXPECT_EQ(startup.begin(), ui::Startup::Outcome::FirstRun);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Modem.dat"))));
    }
    writeStore({"09-01-2000 10:00:00.10 - Hanging up the modem."});
    auto content = [&] {
        QFile store(dir.filePath(QStringLiteral("Modem.dat")));
        return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray("-");
    };
    QByteArray before = content();
    ASSERT_FALSE(before.isEmpty());
    ui::Startup startup(options, desktop, dialogs, clock, errors);
    EXPECT_EQ(startup.begin(), ui::Startup::Outcome::FirstRun);
    EXPECT_EQ(content(), before);
}

} // namespace
} // namespace uitest
