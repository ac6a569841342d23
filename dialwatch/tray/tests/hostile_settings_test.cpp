// The tray program itself, started offscreen on a settings file where one key the tray reads holds
// a hostile value: it must be alive after its start-up and after its log checks, and where the key
// is not one that metering needs, it must go on copying the modem log into the store.

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

const fs::path kDialwatch = fs::path(DM_BINARY_DIR) / "bin" / "dialwatch";

struct Entry {
    std::string section, key, value;
};
void PrintTo(const Entry& entry, std::ostream* os) {
    *os << "[" << entry.section << "] " << entry.key;
}

// A tray that works: a log check every second, nothing pruned, a connection up (the simulated
// back end) with automatic disconnection after an hour, a tariff with every list filled and a
// budget, so that the tray reads every key it knows.
std::vector<Entry> workingSettings(const fs::path& log) {
    return {{"General", "LogFile", log.string()},
            {"General", "PreConnect", "Dialing"},
            {"General", "Timer", "1"},
            {"General", "KeepLast", "0"},
            {"General", "CheckConnection", "3"},
            {"General", "LimitConnection", "1"},
            {"General", "DisconnectAfter", "60"},
            {"General", "PhoneMonthly", "5"},
            {"General", "DecNumber", "2"},
            {"General", "FreeTime", "0"},
            {"General", "PhoCoIndex", "1"},
            {"General", "ISPFeeIdx", "1"},
            {"General", "HollydayIndex", "1"},
            {"General", "SpcDaysIDX", "1"},
            {"General", "optHoliday0", "True"},
            {"General", "optSpcDay0", "True"},
            {"ISP", "ConnectString", "Connection established"},
            {"ISP", "DisconnectString", "Hanging up"},
            {"ISP", "DateFormat", "mm-dd-yyyy"},
            {"ISP", "PreConnectFee", "0.1"},
            {"Phone", "FreeTime", "0"},
            {"Phone", "PreConnectFee", "0.1"},
            {"1", "Name", "Default"},
            {"1", "TF", "00:00:00"},
            {"1", "TT", "00:00:00"},
            {"1", "Cost", "1"},
            {"ISP1", "Acc", "HomeNet"},
            {"ISP1", "Monthly", "10"},
            {"ISP1", "Charges", "3600"},
            {"HollydayList", "1", "01/01/2026"},
            {"SpecialDays", "1", "Saturday"},
            {"Budget", "Monthly", "100"},
            {"Budget", "WarnAt", "80"},
            {"Budget", "HangUp", "True"},
            {"Budget", "ShowCallCost", "True"},
            {"Budget", "WarnedMonth", "2026-11"},
            {"Budget", "UsedUpMonth", "2026-11"}};
}

// Keys whose hostile value may stop the metering, as the tray's rules say (no log, no Timer, a
// log string missing, a date form or a KeepLast that the check stops at with its box): of them
// the tray is only asked to stay alive.
bool meteringNeeds(const std::string& key) {
    for (const char* needed :
         {"LogFile", "PreConnect", "Timer", "KeepLast", "ConnectString", "DisconnectString", "DateFormat"})
        if (key == needed)
            return true;
    return false;
}

const char* const kLogStart = "12-17-2026 09:00:00.12 - Dialing.\r\n"
                              "12-17-2026 09:00:30.12 - Connection established at 33600bps.\r\n";
const char* const kLogEnd = "12-17-2026 09:30:00.12 - Hanging up the modem.\r\n";

// One dialwatch on its own program directory, ended when the case ends.
class Tray {
public:
    Tray(const fs::path& dir, const Entry& hostile) : m_dir(dir) {
        std::string ini;
        std::string section;
        for (Entry entry : workingSettings(dir / "modem.log")) {
            if (entry.section == hostile.section && entry.key == hostile.key)
                entry.value = hostile.value;
            if (entry.section != section)
                ini += "[" + (section = entry.section) + "]\r\n";
            ini += entry.key + "=" + entry.value + "\r\n";
        }
        TempDir::write(dir / "Dialmeter.ini", ini);
        TempDir::write(dir / "modem.log", kLogStart);
        TempDir::write(dir / "dialup-sim.state", "connected=yes\nname=HomeNet\n");

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        const std::string out = (dir / "out").string();
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        const std::string program = kDialwatch.string(), option = "--dir", where = dir.string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(option.c_str()),
                                   const_cast<char*>(where.c_str()), nullptr};
        m_started = posix_spawn(&m_pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Tray() {
        if (m_started && alive()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_started; }
    bool alive() {
        if (m_ended)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == 0)
            return true;
        m_ended = true;
        return false;
    }
    bool stored(const std::string& text) const {
        std::error_code missing;
        return fs::exists(m_dir / "Modem.dat", missing) &&
               TempDir::read(m_dir / "Modem.dat").find(text) != std::string::npos;
    }
    void appendLog(const std::string& lines) const {
        TempDir::write(m_dir / "modem.log", TempDir::read(m_dir / "modem.log") + lines);
    }
    std::string output() const { return TempDir::read(m_dir / "out"); }

private:
    fs::path m_dir;
    pid_t m_pid = 0;
    bool m_started = false;
    bool m_ended = false;
};

// Waits until every tray that is alive and meant to has done `step`, or died; at most `limit`.
// Answers whether the time ran out.
bool waitFor(std::vector<std::unique_ptr<Tray>>& trays, const std::function<bool(Tray&, size_t)>& done,
             std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool all = true;
        for (size_t i = 0; i < trays.size(); ++i)
            all = all && (!trays[i]->alive() || done(*trays[i], i));
        if (all)
            return false;
        if (std::chrono::steady_clock::now() >= until)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

struct HostileValue {
    const char* kind;
    const char* text;
};
const HostileValue kHostile[] = {{"huge", "1e20"},
                                 {"huge whole number", "99999999999999999999"},
                                 {"negative", "-5"},
                                 {"non-numeric", "abc"},
                                 {"32-bit wrap", "4294967346"},
                                 {"empty", ""}};

class HostileSetting : public testing::TestWithParam<Entry> {};

TEST_P(HostileSetting, TrayLivesThroughStartUpAndLogChecks) {
    const Entry key = GetParam();
    const bool metering = !meteringNeeds(key.key);
    TempDir tmp("dialwatch-hostile");
    std::vector<std::unique_ptr<Tray>> trays;
    for (const HostileValue& value : kHostile) {
        const fs::path dir = tmp.dir() / value.kind;
        fs::create_directories(dir);
        trays.push_back(std::make_unique<Tray>(dir, Entry{key.section, key.key, value.text}));
        ASSERT_TRUE(trays.back()->started());
    }
    // A tray that meters has copied the dial and connect lines after its first log check; one
    // that may not meter is given the time of a few checks.
    const std::chrono::seconds limit(metering ? 60 : 3);
    waitFor(
        trays, [&](Tray& tray, size_t) { return metering && tray.stored("Connection established"); }, limit);
    for (auto& tray : trays)
        tray->appendLog(kLogEnd);
    // The next check stores the hang-up: the first check ended (its budget and meter read) and the
    // tray went on.
    waitFor(
        trays, [&](Tray& tray, size_t) { return metering && tray.stored("Hanging up the modem."); }, limit);
    for (size_t i = 0; i < trays.size(); ++i) {
        SCOPED_TRACE(std::string(kHostile[i].kind) + ": [" + key.section + "] " + key.key + "=" +
                     kHostile[i].text);
        EXPECT_TRUE(trays[i]->alive()) << trays[i]->output();
        if (metering) {
            EXPECT_TRUE(trays[i]->stored("Connection established at 33600bps."));
            EXPECT_TRUE(trays[i]->stored("Hanging up the modem."));
        }
    }
}

std::vector<Entry> everyKey() {
    std::vector<Entry> keys;
    for (const Entry& entry : workingSettings(""))
        keys.push_back({entry.section, entry.key, ""});
    return keys;
}

std::string keyName(const testing::TestParamInfo<Entry>& info) {
    std::string name = info.param.section + "_" + info.param.key;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKeyTheTrayReads, HostileSetting, testing::ValuesIn(everyKey()), keyName);

} // namespace
