// The main window, offscreen: (a) a search of a million-line store run from Search until the list
// and the totals are shown, against `dialmeter-cli search --format text` of the same store and
// period and against the bare search, with the longest the window's event loop stood still
// meanwhile; (b) creating, loading and showing the main window on an empty store, against a bare
// main window holding a four-page tab widget.
#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/UiDesktop.h"
#include "ui/frmMain.h"

#include "cli/Cli.h"

#include "logformat/DateFormat.h"
#include "search/PeriodSearch.h"
#include "settings/Settings.h"
#include "testsupport/FakeClock.h"
#include "winglue/Ini.h"

#include "NullBuffer.h"
#include "RatioReporter.h"
#include "WindowBench.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QPrinter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using logformat::makeDate;

using benchsupport::Directory;
using benchsupport::QuietDesktop;
using benchsupport::writeTariff;

namespace {

constexpr int kLines = 1'000'000;
const char* const kBareSearch = "BareEngineSearch";
const char* const kCliSearch = "CliSearchText";
const char* const kWindowSearch = "SearchFromCmdGo";
const char* const kBareWindow = "BareMainWindowWithFourTabs";
const char* const kMainWindow = "CreateLoadShowFrmMain";

// Two years of calls: dial, connect and (mostly) disconnect lines as the tray monitor stores them.
void writeStore(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    std::mt19937 random(20001);
    const char* names[] = {"HomeNet", "CityLink", "Office"};
    const char* speeds[] = {"28800", "33600", "52000", "115200"};
    logformat::DateFormat format("mm-dd-yyyy");
    const logformat::Date first = makeDate(2024, 1, 1);
    int written = 0;
    int64_t second = 0;
    const int64_t step = 730LL * 86400 * 3 / kLines;
    auto line = [&](int64_t at, const std::string& message) {
        int64_t s = at % 86400;
        char time[32];
        std::snprintf(time, sizeof time, " %02d:%02d:%02d.%02d - ", int(s / 3600), int(s / 60 % 60),
                      int(s % 60), int(random() % 100));
        out << format.write(first + std::chrono::days{at / 86400}) << time << message << "\r\n";
        ++written;
    };
    while (written + 3 <= kLines) {
        line(second, std::string("Dialing.-") + names[random() % 3]);
        int64_t connectAt = second + 5 + int64_t(random() % 20);
        line(connectAt, std::string("Connection established at ") + speeds[random() % 4] + "bps.");
        if (random() % 50 != 0)
            line(connectAt + 10 + int64_t(random() % uint32_t(step - 40)), "Hanging up the modem.");
        second += step;
    }
}

struct Environment {
    Environment() : big("dialmeter-ui-bench-big"), empty("dialmeter-ui-bench-empty") {
        writeTariff(big.ini);
        writeTariff(empty.ini);
        std::ofstream{empty.path / "Modem.dat"};
    }
    // The million-line store is written when a search benchmark first needs it, so that a run
    // filtered to the window benchmarks (a profile of them, say) goes without it.
    Directory& bigStore() {
        if (!m_storeWritten) {
            writeStore(big.path / "Modem.dat");
            m_storeWritten = true;
        }
        return big;
    }
    Directory big, empty;
    QuietDesktop desktop;
    ui::QtMainDialogs dialogs;
    testsupport::FakeClock clock{{makeDate(2025, 12, 31), logformat::makeTime(12, 0, 0)}};
    search::Period period{makeDate(2024, 1, 1), makeDate(2025, 12, 31)};
    engine::LocaleConventions locale = engine::LocaleConventions::english();

    ui::MainContext context(Directory& dir) {
        return {dir.settings, desktop, dialogs, clock, locale, dir.path, QString(), 5, 0, 30};
    }

private:
    bool m_storeWritten = false;
};

Environment* g_env = nullptr;

// dialmeter-cli search --format text over the window's period: every row written as text.
void cliSearchText(benchmark::State& state) {
    Environment& env = *g_env;
    Directory& big = env.bigStore();
    const std::vector<std::string> arguments = {"search",     "--dir",      big.path.string(),
                                                "--from",     "2024-01-01", "--to",
                                                "2025-12-31", "--format",   "text"};
    for (auto _ : state) {
        NullBuffer sink;
        std::ostream out(&sink), err(&sink);
        if (cli::runCli(arguments, out, err, {env.clock, env.locale}) != 0)
            state.SkipWithError("the command failed");
        benchmark::DoNotOptimize(sink.bytes);
    }
}

// The longest time the window's event loop stood still during each search run, in seconds.
std::vector<double> g_stalls;

void bareEngineSearch(benchmark::State& state) {
    Environment& env = *g_env;
    Directory& big = env.bigStore();
    for (auto _ : state) {
        search::PeriodSearch run(big.settings, search::RefreshVar(big.settings, 5), big.path / "Modem.dat",
                                 env.period, env.locale);
        run.run();
        benchmark::DoNotOptimize(run.totals().total.data());
    }
}

void searchFromCmdGo(benchmark::State& state) {
    Environment& env = *g_env;
    ui::MainContext context = env.context(env.bigStore());
    ui::frmMain window(context);
    window.show();
    auto* from = window.findChild<QDateEdit*>(QStringLiteral("DTFrom"));
    auto* to = window.findChild<QDateEdit*>(QStringLiteral("DTTo"));
    from->setDate(QDate(2024, 1, 1));
    to->setDate(QDate(2025, 12, 31));
    auto* total = window.findChild<QLabel*>(QStringLiteral("lblTotal"));
    QCoreApplication::processEvents();
    // The search runs while the event loop turns, as in the program; a timer that wants to run every
    // millisecond measures how long the loop stood still between two of its turns.
    QEventLoop loop;
    QObject::connect(&window, &ui::frmMain::searchFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 lastTurn = 0, longest = 0;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTurn);
        lastTurn = now;
    });
    auto searchOnce = [&] {
        window.cmdGo_Click();
        if (window.searching())
            loop.exec();
        QCoreApplication::processEvents(); // the list and the totals painted
    };
    searchOnce(); // a first search, so that every run finds the store in the page cache
    for (auto _ : state) {
        clock.start();
        lastTurn = 0;
        watch.start();
        searchOnce();
        longest = std::max(longest, clock.nsecsElapsed() - lastTurn);
        watch.stop();
        g_stalls.push_back(double(longest) / 1e9);
        state.counters["longest_stall_ms"] =
            std::max(state.counters["longest_stall_ms"].value, double(longest) / 1e6);
        longest = 0;
        if (total->text().isEmpty())
            state.SkipWithError("the search left no total");
    }
    state.counters["rows"] =
        double(window.findChild<QTreeView*>(QStringLiteral("DailyCost"))->model()->rowCount());
}

// The size of the main window, so that both windows paint the same area.
QSize g_windowSize;

void bareMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new QMainWindow;
        window->setFixedSize(g_windowSize);
        auto* tabs = new QTabWidget(window);
        for (const char* caption : {"Cost", "General option", "Phone option", "Print report"})
            tabs->addTab(new QWidget, QString::fromLatin1(caption));
        window->setCentralWidget(tabs);
        window->show();
        QCoreApplication::processEvents();
        // Tearing down is not part of creating, loading and showing: both windows are destroyed
        // outside the timed region.
        state.PauseTiming();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void createLoadShowFrmMain(benchmark::State& state) {
    Environment& env = *g_env;
    ui::MainContext context = env.context(env.empty);
    for (auto _ : state) {
        auto* window = new ui::frmMain(context);
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform warns about window hints at every show; the figures leave it out.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Environment env;
    g_env = &env;
    {
        ui::MainContext context = env.context(env.empty);
        g_windowSize = ui::frmMain(context).size();
    }

    // Long runs: the machine is shared, and a ratio of two short runs swings with its load.
    benchmark::RegisterBenchmark(kBareSearch, bareEngineSearch)->Unit(benchmark::kMillisecond)->MinTime(3);
    benchmark::RegisterBenchmark(kCliSearch, cliSearchText)->Unit(benchmark::kMillisecond)->MinTime(3);
    benchmark::RegisterBenchmark(kWindowSearch, searchFromCmdGo)->Unit(benchmark::kMillisecond)->MinTime(3);
    // The two windows in 15 repetitions each, interleaved in a random order, compared by their
    // medians: a swing of the machine's load then falls on both alike.
    benchmark::RegisterBenchmark(kBareWindow, bareMainWindow)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3)
        ->Repetitions(15);
    benchmark::RegisterBenchmark(kMainWindow, createLoadShowFrmMain)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3)
        ->Repetitions(15);
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    auto ratio = [&](const char* name, const char* baseline, double limit) {
        if (!reporter.seconds.count(name) || !reporter.seconds.count(baseline))
            return;
        double measured = reporter.seconds[name], base = reporter.seconds[baseline];
        std::printf("%s %.2f ms against %s %.2f ms: ratio %.2f (limit %.2f)\n", name, measured * 1e3,
                    baseline, base * 1e3, measured / base, limit);
        if (measured / base > limit)
            status = 2;
    };
    ratio(kWindowSearch, kCliSearch, 1.5);
    ratio(kWindowSearch, kBareSearch, 1.5);
    if (!g_stalls.empty()) {
        std::sort(g_stalls.begin(), g_stalls.end());
        double longest = g_stalls.back(), median = g_stalls[g_stalls.size() / 2];
        std::printf(
            "%s: the event loop stood still at most %.1f ms (limit 100); in the median search at most "
            "%.1f ms, over %zu searches\n",
            kWindowSearch, longest * 1e3, median * 1e3, g_stalls.size());
        if (longest > 0.1)
            status = 2;
    }
    ratio(kMainWindow, kBareWindow, 3.0);
    return status;
}
