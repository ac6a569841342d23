/*
 * Sets up a whole tray monitor for a test in a temporary directory, with the clock, desktop,
 * dial-up and windows supplied by the fixture. startTray() writes settings and a first log line
 * and runs Form_Load; tick() then plays the timer by hand. ManualLogCheck takes the place of the
 * log check's runner and either answers at once through inlineChecker or keeps one half waiting
 * until the test finishes it.
 */
#include "TrayFixture.h"

#include <QPixmap>

#include <fstream>

namespace traytest {

std::string readFile(const std::filesystem::path& path) {
    return testsupport::TempDir::read(path);
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    testsupport::TempDir::write(path, text);
}

void ManualLogCheck::start(const std::string& half, const tray::Snapshot& settings, Done done) {
    started.push_back(half);
    if (inlineChecker) {
        done(half == "capture" ? inlineChecker->capture(settings) : inlineChecker->prune(settings));
        return;
    }
    // There is one m_done, so one half may wait at a time; a second start fails the test.
    EXPECT_FALSE(waiting) << "a half of a log check started while another waits";
    waiting = half;
    m_done = std::move(done);
}

bool ManualLogCheck::finish(const tray::LogCheckResult& result) {
    if (!waiting)
        return false;
    // Both are cleared before the call because done may start the next half at once: the answer to
    // a capture can lead back into start() for the pruning, which fills waiting and m_done again.
    waiting.reset();
    Done done = std::move(m_done);
    done(result);
    return true;
}

// For a capture whose answer starts the pruning; after StoreInUse nothing would wait for the
// second finish.
void ManualLogCheck::finishBoth(const tray::LogCheckResult& capture, const tray::LogCheckResult& prune) {
    EXPECT_EQ(waiting, "capture");
    finish(capture);
    EXPECT_EQ(waiting, "prune");
    finish(prune);
}

namespace {
QIcon solid(Qt::GlobalColor colour) {
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
} // namespace

TrayFixture::TrayFixture()
    : logPath(dir.dir() / "modem.log"), mainProgram(dir.dir() / "bin" / "dialmeter"),
      clock({logformat::makeDate(2026, 12, 17), logformat::makeTime(10, 0, 0)}),
      monitor({dir.dir(),
               mainProgram,
               {"--dir", dir.dir().string()},
               ini,
               desktop,
               clock,
               dialup,
               logCheck,
               windows,
               Tray,
               [this](const std::string& path) {
                   // version is read at each call, so a test can change it up to Form_Load.
                   askedVersions.push_back(path);
                   return version;
               },
               &notifications,
               std::chrono::milliseconds(0),
               qtdesktop::localeConventions(QLocale()),
               10}) {
    writer.setIniName((dir.dir() / "Dialmeter.ini").string());
    // What the program sets on its icon before start-up.
    Tray.setIcon1(solid(Qt::blue));
    Tray.setIcon2(solid(Qt::red));
    Tray.setToolTipIcon1(QStringLiteral("Dialmeter"));
    Tray.setToolTipIcon2(QStringLiteral("Dialmeter"));
    Tray.setInterval(800);
}

void TrayFixture::set(const char* section, const char* key, const std::string& value) {
    writer.WriteINI(section, key, value);
}

void TrayFixture::remove(const char* section, const char* key) {
    writer.DeliniKey(section, key);
}

std::string TrayFixture::setting(const char* section, const char* key) {
    return writer.ReadINI(section, key);
}

void TrayFixture::writeCompleteSettings() {
    for (const Setting& s : std::vector<Setting>{{"General", "Timer", "10"},
                                                 {"General", "KeepLast", "3"},
                                                 {"General", "PreConnect", "Dialing"},
                                                 {"General", "LogFile", logPath.string()},
                                                 {"General", "LimitConnection", "1"},
                                                 {"General", "DisconnectAfter", "5"},
                                                 {"ISP", "DateFormat", "mm-dd-yyyy"},
                                                 {"ISP", "ConnectString", "Connection established"},
                                                 {"ISP", "DisconnectString", "Hanging up"}})
        set(s.section, s.key, s.value);
}

void TrayFixture::appendLog(const std::string& lines) {
    // Binary mode keeps the line ends as given, and the temporary stream closes at the end of the
    // statement, so the next tick sees the full length.
    std::ofstream(logPath, std::ios::binary | std::ios::app) << lines;
}

void TrayFixture::startTray() {
    // Settings and log have to be there first, or Form_Load would ask for them and report a
    // missing log.
    writeCompleteSettings();
    appendLog("12-17-2026 09:00:00.12 - Dialing.\r\n");
    monitor.Form_Load();
}

void TrayFixture::tick(int times) {
    for (int i = 0; i < times; ++i) {
        monitor.Timer_Timer();
        advance(1);
    }
}

} // namespace traytest
