#pragma once

#include "logformat/Calendar.h"
#include "sessionstore/SessionStore.h"
#include "testsupport/FakeClock.h"
#include "testsupport/ModemLogSettings.h"
#include "testsupport/ScriptedDialup.h"
#include "testsupport/TempDir.h"
#include "winglue/Dialup.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A program directory of its own, with the session store and a modem log in it, and the
// services a store needs; everything is removed afterwards.
class StoreFixture {
    testsupport::TempDir m_tmp{"sessionstore-test"};
    std::filesystem::path m_dir = m_tmp.dir();

public:
    StoreFixture();
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }
    std::filesystem::path logPath() const { return m_dir / "ModemLog.txt"; }
    std::filesystem::path storePath() const { return m_dir / "Modem.dat"; }

    void writeStore(const std::string& bytes) const { write(storePath(), bytes); }
    void writeLog(const std::string& bytes) const { write(logPath(), bytes); }
    std::string store() const { return read(storePath()); }
    bool storeExists() const { return std::filesystem::exists(storePath()); }
    // Names in the directory other than the store and the log (left-over temporary files).
    std::vector<std::string> strayFiles() const;

    static void write(const std::filesystem::path& file, const std::string& bytes);
    static std::string read(const std::filesystem::path& file);

    // The usual settings: mm-dd-yyyy dates and the messages of a modem log.
    sessionstore::SettingsSnapshot settings{testsupport::modemLogSettings(logPath().string()), 4, "3"};
    testsupport::FakeClock clock{{logformat::makeDate(2000, 9, 15), logformat::makeTime(12, 0, 0)}};
    testsupport::ScriptedDialup dialup;
    sessionstore::SessionStore sessionStore;

    // A capture and a pruning with the usual settings.
    sessionstore::LogCheckResult capture() { return sessionStore.Get_Log_Contents(settings); }
    sessionstore::LogCheckResult prune() { return sessionStore.Keep_The_Last_Months(settings); }
};

// Lines joined with CR LF after each.
std::string crlf(const std::vector<std::string>& lines);
