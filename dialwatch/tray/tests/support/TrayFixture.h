#pragma once

#include "RecordingTrayHost.h"
#include "iconbar/Iconbar.h"
#include "logformat/Calendar.h"
#include "testsupport/FakeClock.h"
#include "testsupport/RecordingDesktop.h"
#include "testsupport/TempDir.h"
#include "tray/TrayMonitor.h"
#include "winglue/Desktop.h"
#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace traytest {

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

// A dial-up connection the test switches on and off.
class ScriptedDialup : public tray::DialupWatch {
public:
    bool IADConnectState(std::string& strConnection) override {
        ++questions;
        strConnection = connected ? name : "";
        return connected;
    }
    void IADDisconnect() override { ++hangUps; }
    bool dialing() override { return dialingNow; }

    bool connected = false;
    bool dialingNow = false;
    std::string name = "HomeNet";
    int questions = 0;
    int hangUps = 0;
};

// Holds each half of a log check until the test finishes it; or runs a real checker at once.
class ManualLogCheck : public tray::LogCheckRunner {
public:
    void capture(const tray::Snapshot& settings, Done done) override {
        start("capture", settings, std::move(done));
    }
    void prune(const tray::Snapshot& settings, Done done) override {
        start("prune", settings, std::move(done));
    }
    // Finishes the waiting half with the result; false when none waits.
    bool finish(const tray::LogCheckResult& result = {});
    // Finishes the capture and then the pruning.
    void finishBoth(const tray::LogCheckResult& capture = {}, const tray::LogCheckResult& prune = {});

    tray::LogChecker* inlineChecker = nullptr; // when set, halves run at once with it
    std::vector<std::string> started;
    std::optional<std::string> waiting;

private:
    void start(const std::string& half, const tray::Snapshot& settings, Done done);
    Done m_done;
};

// The desktop's notification service, off until a test starts it.
class FakeNotifications : public tray::NotificationService {
public:
    bool available() override { return running; }
    bool notify(const QString& title, const QString& text) override {
        sent.push_back(title + ": " + text);
        return true;
    }
    bool running = false;
    std::vector<QString> sent; // "title: text"
};

class RecordingWindows : public tray::TrayWindows {
public:
    std::string chooseModemLog(const std::string& prompt) override {
        prompts.push_back(prompt);
        if (chooserFails)
            throw winglue::RuntimeError(75, "Path/File access error: the chooser");
        return chooserAnswer;
    }
    void showOptions() override {
        ++optionsShown;
        optionsOpen = true;
    }
    void closeOptions() override {
        if (optionsOpen && onCloseOptions)
            onCloseOptions();
        optionsOpen = false;
        ++optionsClosed;
    }
    void showInfos() override { ++infosShown; }
    void showPopupMenu() override { ++popups; }
    void setMenuEnabled(bool enabled) override { menuEnabled = enabled; }
    void setRunEnabled(bool enabled) override { runEnabled = enabled; }
    void setLastConnectTimer(bool running) override { lastConnectTimer = running; }
    void close() override { closed = true; }

    std::string chooserAnswer;
    bool chooserFails = false;
    std::vector<std::string> prompts;
    int optionsShown = 0, optionsClosed = 0, infosShown = 0, popups = 0;
    bool optionsOpen = false;
    std::function<void()> onCloseOptions;
    bool menuEnabled = true, runEnabled = true, lastConnectTimer = false, closed = false;
};

struct Setting {
    const char* section;
    const char* key;
    std::string value;
};

// A tray monitor over a temporary program directory, a fake clock at 10:00:00 on 17 December
// 2026, a scripted connection, a recording desktop, windows and notification area.
class TrayFixture : public ::testing::Test {
protected:
    TrayFixture();

    // Settings of a tray that works: a log check every 10 s, automatic disconnection after 5 min.
    void writeCompleteSettings();
    void set(const char* section, const char* key, const std::string& value);
    void remove(const char* section, const char* key);
    std::string setting(const char* section, const char* key);
    void appendLog(const std::string& lines);
    // Completes the settings, writes a modem log and runs start-up.
    void startTray();
    void tick(int times = 1);
    void advance(int seconds) { clock.advance(std::chrono::seconds(seconds)); }
    QString tip() const { return host.tip(); }

    testsupport::TempDir dir{"dialwatch"};
    std::filesystem::path logPath;
    std::filesystem::path mainProgram;
    testsupport::FakeClock clock;
    winglue::Ini writer;
    winglue::Ini ini;
    testsupport::RecordingDesktop desktop;
    ScriptedDialup dialup;
    ManualLogCheck logCheck;
    RecordingWindows windows;
    iconbar::RecordingTrayHost host;
    iconbar::Iconbar Tray{host};
    std::int32_t version = 5;
    std::vector<std::string> askedVersions;
    FakeNotifications notifications;
    tray::TrayMonitor monitor;
};

} // namespace traytest
