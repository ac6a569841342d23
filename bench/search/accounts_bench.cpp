// The search with many provider accounts: the same store searched with 1, 10,000 and 100,000
// accounts. Each search loads the accounts, looks up the account of every call and adds every
// account's monthly fee at each change of month, so its cost may grow with the number of accounts
// but only in step with it: ten times the accounts may cost at most about ten times as much.
#include "logformat/DateFormat.h"
#include "search/PeriodSearch.h"
#include "settings/Settings.h"
#include "winglue/Ini.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using logformat::makeDate;

namespace {

constexpr int kLines = 30'000;
constexpr int kFew = 10'000, kMany = 100'000;

// One program directory per account count, over one store of two years of calls whose dial lines
// name accounts spread over the whole list.
struct Directory {
    explicit Directory(int accounts) {
        dir = fs::temp_directory_path() /
              ("dialmeter-accounts-bench-" + std::to_string(::getpid()) + "-" + std::to_string(accounts));
        fs::create_directories(dir);
        std::string ini =
            "[General]\r\nDllVersion=5\r\nPreConnect=Dialing\r\nDecNumber=2\r\nFreeTime=60\r\n"
            "PhoCoIndex=1\r\nISPFeeIdx=" +
            std::to_string(accounts) +
            "\r\n[ISP]\r\nConnectString=Connection established\r\nDisconnectString=Hanging "
            "up\r\nDateFormat=mm-dd-yyyy\r\n[1]\r\nName=Default\r\nTF=00:00:00\r\nTT=00:00:00\r\n"
            "Cost=1\r\n";
        for (int i = 1; i <= accounts; ++i)
            ini += "[ISP" + std::to_string(i) + "]\r\nAcc=Account" + std::to_string(i) +
                   "\r\nMonthly=" + std::to_string(i % 50) + "\r\nCharges=" + std::to_string(3000 + i % 700) +
                   "\r\n";
        std::ofstream(dir / "Dialmeter.ini", std::ios::binary) << ini;
        writeStore(accounts);
        settingsFile.setIniName((dir / "Dialmeter.ini").string());
    }
    ~Directory() { fs::remove_all(dir); }

    void writeStore(int accounts) {
        std::ofstream out(dir / "Modem.dat", std::ios::binary);
        std::mt19937 random(20001);
        logformat::DateFormat format("mm-dd-yyyy");
        const logformat::Date first = makeDate(2024, 1, 1);
        for (int call = 0; call < kLines / 3; ++call) {
            logformat::Date day = first + std::chrono::days{call * 730 / (kLines / 3)};
            std::string date = format.write(day);
            // Calls on the last accounts of the list too, not only on the first ones.
            std::string name = "Account" + std::to_string(1 + int(random() % unsigned(accounts)));
            out << date << " 10:00:00.10 - Dialing.-" << name << "\r\n"
                << date << " 10:00:20.10 - Connection established at 52000bps.\r\n"
                << date << " 10:31:20.10 - Hanging up the modem.\r\n";
        }
    }

    void search() {
        search::PeriodSearch run(settings, search::RefreshVar(settings, 5), dir / "Modem.dat",
                                 {makeDate(2024, 1, 1), makeDate(2025, 12, 31)},
                                 engine::LocaleConventions::english());
        run.run();
        benchmark::DoNotOptimize(run.totals());
        if (run.calls() != kLines / 3 || run.unknownAccounts().calls != 0)
            std::abort();
    }

    fs::path dir;
    winglue::Ini settingsFile;
    settings::Settings settings{settingsFile};
};

std::unique_ptr<Directory> g_one, g_few, g_many;

void oneAccount(benchmark::State& state) {
    for (auto _ : state)
        g_one->search();
}
void fewAccounts(benchmark::State& state) {
    for (auto _ : state)
        g_few->search();
}
void manyAccounts(benchmark::State& state) {
    for (auto _ : state)
        g_many->search();
}

} // namespace

int main(int argc, char** argv) {
    g_one = std::make_unique<Directory>(1);
    g_few = std::make_unique<Directory>(kFew);
    g_many = std::make_unique<Directory>(kMany);
    benchmark::RegisterBenchmark("Search1Account", oneAccount)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("Search10kAccounts", fewAccounts)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("Search100kAccounts", manyAccounts)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    auto& s = reporter.seconds;
    if (s.count("Search1Account") && s.count("Search10kAccounts") && s.count("Search100kAccounts")) {
        double one = s["Search1Account"], few = s["Search10kAccounts"], many = s["Search100kAccounts"];
        double scaling = many / few;
        std::printf("%d lines; 1 account %.1f ms, 10,000 accounts %.1f ms, 100,000 accounts %.1f ms\n",
                    kLines, one * 1e3, few * 1e3, many * 1e3);
        std::printf("100,000 against 10,000 accounts: ratio %.2f (limit 15.00; a lookup that grows with the "
                    "square of the count gives about 100)\n",
                    scaling);
        std::printf("100,000 accounts against 1: ratio %.1f\n", many / one);
        if (scaling > 15.0)
            status = 2;
    }
    g_one.reset();
    g_few.reset();
    g_many.reset();
    return status;
}
