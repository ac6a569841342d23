// The tray's one-second tick while a call is up, over a store of 100,000 lines: with the call's
// connect line stored (the tooltip's second line priced afresh at every tick) against a store
// whose last call has ended (the tick as it always was). Limit: 1.05.
#include "tray/TrayMonitor.h"
#include "tray/Workers.h"
#include "winglue/SimulatedDialup.h"

#include "iconbar/Iconbar.h"
#include "logformat/DateFormat.h"
#include "testsupport/FakeClock.h"
#include "testsupport/RecordingDesktop.h"

#include "RatioReporter.h"

#include <QApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using logformat::makeDate;
using logformat::makeTime;

namespace {

// An upper bound, as writeStore adds whole calls of three lines while they fit: 33,333 calls make
// 99,999 lines, or 99,998 when the last call has no disconnect line.
constexpr int kLines = 100'000;
// Both names are printed and also serve as the keys under which main finds the two times in the
// reporter.
const char* const kToday = "TickWithCallUpLastCallEnded";
const char* const kRunning = "TickWithCallUpRunningCost";

// Drops the callback without calling it, so no result of a log check reaches the monitor and no
// check adds to a tick's time.
class NoLogCheck : public tray::LogCheckRunner {
public:
    void capture(const tray::Snapshot&, Done) override {}
    void prune(const tray::Snapshot&, Done) override {}
};

class NoWindows : public tray::TrayWindows {
public:
    std::string chooseModemLog(const std::string&) override { return {}; }
    void showOptions() override {}
    void closeOptions() override {}
    void showInfos() override {}
    void showPopupMenu() override {}
    void setMenuEnabled(bool) override {}
    void setRunEnabled(bool) override {}
    void setLastConnectTimer(bool) override {}
    void close() override {}
};

class NoHost : public iconbar::TrayHost {
public:
    // An icon or tooltip that arrives here goes nowhere, so a desktop's tray has no part in the
    // figures.
    void notify(iconbar::TrayOperation, const QIcon&, const QString&) override {}
};

// Three months of calls up to 10:00 on 17 December 2026; the last one ended or still up.
void writeStore(const fs::path& file, bool lastCallUp) {
    std::ofstream out(file, std::ios::binary);
    logformat::DateFormat format("mm-dd-yyyy");
    const logformat::Date first = makeDate(2026, 9, 17);
    const int64_t end = int64_t(91) * 86400 + 10 * 3600;
    // Whole seconds between dials, rounded down: 7,898,400 / 33,334 gives 236. The rounding adds
    // up over the store, so the last call is dialled at 33,332 * 236 = 7,866,352 s, which is
    // 01:05:52 on 17 December.
    const int64_t step = end / (kLines / 3 + 1);
    // The seed is fixed, so the two stores are the same line for line except for the final
    // disconnect line.
    std::mt19937 random(22);
    int written = 0;
    // Takes seconds since midnight of the first day and splits them into day and time of day:
    // 7,866,352 is day 91 and 3,952 s, written as 12-17-2026 01:05:52.00.
    auto line = [&](int64_t at, const char* message) {
        int64_t s = at % 86400;
        char time[32];
        std::snprintf(time, sizeof time, " %02d:%02d:%02d.00 - ", int(s / 3600), int(s / 60 % 60),
                      int(s % 60));
        out << format.write(first + std::chrono::days{at / 86400}) << time << message << "\r\n";
        ++written;
    };
    for (int64_t at = 0; written + 3 <= kLines; at += step) {
        line(at, "Dialing.-HomeNet");
        line(at + 5, "Connection established at 33600bps.");
        // Two lines of this call are already counted here. In the last call written is 99,998, and
        // 100,001 > 99,999 holds; in the call before it is 99,995, and 99,998 > 99,999 does not.
        bool last = written + 3 > kLines - 1;
        // The disconnect line comes 0 to 117 s after the connect line, so at most 122 s after the
        // dial. A call thus ends before the next dial at 236 s, and the store stays in time order.
        if (!(last && lastCallUp))
            line(at + 5 + int64_t(random() % uint32_t(step / 2)), "Hanging up the modem.");
    }
}

struct TrayRun {
    explicit TrayRun(bool lastCallUp)
        : dir(fs::temp_directory_path() /
              ("dialmeter-tray-bench-" + std::to_string(::getpid()) + (lastCallUp ? "-up" : "-ended"))),
          Tray(host), monitor({dir,
                               dir / "dialmeter",
                               {},
                               ini,
                               desktop,
                               clock,
                               dialup,
                               logCheck,
                               windows,
                               Tray,
                               [](const std::string&) { return 5; }}) {
        fs::create_directories(dir);
        writer.setIniName((dir / "Dialmeter.ini").string());
        // The connect and disconnect strings and the date format have to fit the lines that
        // writeStore produces, or its calls would not be recognised. The two bands cover the whole
        // day, the second running over midnight, and the call left open since 01:05:57 reaches
        // into both by 10:00.
        const char* const settings[][3] = {{"General", "Timer", "1000000"},
                                           {"General", "KeepLast", "3"},
                                           {"General", "PreConnect", "Dialing"},
                                           {"General", "LimitConnection", "0"},
                                           {"General", "DecNumber", "2"},
                                           {"General", "PhoneMonthly", "12500"},
                                           {"General", "FreeTime", "120"},
                                           {"General", "PhoCoIndex", "2"},
                                           {"General", "ISPFeeIdx", "1"},
                                           {"ISP", "ConnectString", "Connection established"},
                                           {"ISP", "DisconnectString", "Hanging up"},
                                           {"ISP", "DateFormat", "mm-dd-yyyy"},
                                           {"1", "Name", "Default"},
                                           {"1", "TF", "08:00:00"},
                                           {"1", "TT", "17:59:59"},
                                           {"1", "Cost", "4.75"},
                                           {"2", "Name", "Default"},
                                           {"2", "TF", "18:00:00"},
                                           {"2", "TT", "07:59:59"},
                                           {"2", "Cost", "2"},
                                           {"ISP1", "Acc", "HomeNet"},
                                           {"ISP1", "Monthly", "50000"},
                                           {"ISP1", "Charges", "3600"},
                                           {"Budget", "Monthly", "100000000"}};
        for (const auto& [section, key, value] : settings)
            writer.WriteINI(section, key, value);
        writer.WriteINI("General", "LogFile", (dir / "modem.log").string());
        std::ofstream(dir / "modem.log") << "12-17-2026 09:00:00.00 - Dialing.\r\n";
        writeStore(dir / "Modem.dat", lastCallUp);
        std::ofstream(dir / "dialup-sim.state") << "connected=yes\nname=HomeNet\n";
        // The watch was constructed before the state file above existed, so its first answers may
        // still be "not connected". Waiting for a yes lets Form_Load start with the connection up;
        // the loop has no other way out.
        std::string name;
        while (!dialup.IADConnectState(name))
            QThread::msleep(1);
        monitor.Form_Load();
        monitor.refreshMeter();
    }
    ~TrayRun() { fs::remove_all(dir); }

    // The order of the members matters: dialup's initializer reads dir, Tray is built on host, and
    // monitor is built from nearly all the others, so it comes last and is destroyed first.
    fs::path dir;
    winglue::Ini writer, ini;
    testsupport::FakeClock clock{{makeDate(2026, 12, 17), makeTime(10, 0, 0)}};
    testsupport::RecordingDesktop desktop;
    // The program's own dial-up watch over the simulated back end: asked on a thread of its own.
    tray::ThreadedDialup dialup{std::make_unique<winglue::SimulatedDialup>(dir / "dialup-sim.state")};
    NoLogCheck logCheck;
    NoWindows windows;
    NoHost host;
    iconbar::Iconbar Tray;
    tray::TrayMonitor monitor;
};

// The registered lambdas capture nothing and reach the two runs through these pointers. They point
// at locals of main, which outlive the benchmark run.
TrayRun* g_ended = nullptr;
TrayRun* g_up = nullptr;

// Moving the clock on by a second after each tick gives the next one a new duration to price. The
// clock is not put back between repetitions, so the open call keeps growing; the advance is timed
// too, alike for both stores.
void tick(benchmark::State& state, TrayRun& tray) {
    for (auto _ : state) {
        tray.monitor.Timer_Timer();
        tray.clock.advance(std::chrono::seconds(1));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TrayRun ended(false), up(true);
    g_ended = &ended;
    g_up = &up;
    // The comparison means something only if the first store has an open call and the second has
    // none.
    if (!up.monitor.meter() || !up.monitor.meter()->openCall() || ended.monitor.meter()->openCall()) {
        std::fprintf(stderr, "tray_bench: the stores are not as meant\n");
        return 1;
    }
    benchmark::RegisterBenchmark(kToday, [](benchmark::State& state) { tick(state, *g_ended); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3)
        ->Repetitions(15);
    benchmark::RegisterBenchmark(kRunning, [](benchmark::State& state) { tick(state, *g_up); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3)
        ->Repetitions(15);
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Goes in right after the program name, ahead of the user's own arguments, so the same flag
    // given on the command line is read later and wins.
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    // A filter on the command line can leave out either benchmark; there is then no ratio to judge
    // and the exit status stays 0.
    if (reporter.seconds.count(kRunning) && reporter.seconds.count(kToday)) {
        double running = reporter.seconds[kRunning], today = reporter.seconds[kToday];
        std::printf("%s %.2f us against %s %.2f us: ratio %.3f (limit 1.05)\n", kRunning, running * 1e6,
                    kToday, today * 1e6, running / today);
        // For example, 21.2 us against 20.0 us is a ratio of 1.06 and ends the program with status
        // 2, distinct from the 1 for unsuitable stores.
        if (running / today > 1.05)
            status = 2;
    }
    return status;
}
