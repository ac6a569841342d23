// The machine outputs of a search against its text output: dialmeter-cli's search of a
// 1,000,000-line store written as text, as CSV and as JSON (into a stream that throws the bytes
// away). The ratios CSV/text and JSON/text are printed; both should stay at or below 1.
//
// Then the chart of twelve months of the same store, as SVG and as PNG, against the CSV search of
// those months: each ratio should stay at or below 1.5. The drawing module is loaded by the first
// chart, as dialmeter-cli loads it; the median of the repetitions leaves that out. The pictures
// go to /dev/null, as the CSV goes to a stream that throws the bytes away.
#include "NullBuffer.h"
#include "RatioReporter.h"

#include "cli/Cli.h"
#include "testsupport/FakeClock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 1'000'000;

struct Fixture {
    Fixture() {
        dir = fs::temp_directory_path() / ("dialmeter-output-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream ini(dir / "Dialmeter.ini", std::ios::binary);
        for (const char* line : {"[General]",
                                 "DllVersion=5",
                                 "PreConnect=Dialing",
                                 "DecNumber=2",
                                 "PhoneMonthly=12.5",
                                 "PhoCoIndex=2",
                                 "ISPFeeIdx=2",
                                 "[Phone]",
                                 "PreConnectFee=0.05",
                                 "[ISP]",
                                 "ConnectString=Connection established",
                                 "DisconnectString=Disconnected.",
                                 "DateFormat=mm-dd-yyyy",
                                 "[1]",
                                 "Name=Default",
                                 "TF=08:00:00",
                                 "TT=17:59:59",
                                 "Cost=0.002",
                                 "[2]",
                                 "Name=Default",
                                 "TF=18:00:00",
                                 "TT=07:59:59",
                                 "Cost=0.001",
                                 "[ISP1]",
                                 "Acc=HomeNet",
                                 "Monthly=10",
                                 "Charges=2",
                                 "[ISP2]",
                                 "Acc=Office, Ltd",
                                 "Monthly=5",
                                 "Charges=1"})
            ini << line << "\r\n";
        // 48 calls a day on two accounts: dial, connect and hang-up lines.
        std::ofstream store(dir / "Modem.dat", std::ios::binary);
        char line[128];
        for (int i = 0; i < kLines / 3; ++i) {
            int day = i / 48, slot = i % 48;
            logformat::Date date = logformat::makeDate(2000, 1, 1) + std::chrono::days{day};
            auto ymd = logformat::ymd(date);
            int month = int(unsigned(ymd.month())), dayOfMonth = int(unsigned(ymd.day())),
                year = int(ymd.year());
            int hour = slot / 2, minute = slot % 2 * 30;
            const char* account = i % 2 ? "HomeNet" : "Office, Ltd";
            std::snprintf(line, sizeof line, "%02d-%02d-%04d %02d:%02d:00.10 - Dialing ...-%s\r\n", month,
                          dayOfMonth, year, hour, minute, account);
            store << line;
            std::snprintf(line, sizeof line,
                          "%02d-%02d-%04d %02d:%02d:31.40 - Connection established at 49333bps.\r\n", month,
                          dayOfMonth, year, hour, minute);
            store << line;
            std::snprintf(line, sizeof line, "%02d-%02d-%04d %02d:%02d:59.10 - Disconnected.\r\n", month,
                          dayOfMonth, year, hour, minute + 20);
            store << line;
        }
    }
    ~Fixture() { fs::remove_all(dir); }

    fs::path dir;
    testsupport::FakeClock clock{{logformat::makeDate(2020, 1, 1), logformat::makeTime(12, 0, 0)}};
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void searchAs(benchmark::State& state, const char* format) {
    Fixture& f = fixture();
    for (auto _ : state) {
        NullBuffer sink;
        std::ostream out(&sink);
        std::ostream err(&sink);
        int status =
            cli::runCli({"search", "--dir", f.dir.string(), "--period", "all-months", "--format", format},
                        out, err, {f.clock, engine::LocaleConventions::english()});
        if (status != 0)
            state.SkipWithError("the search failed");
        benchmark::DoNotOptimize(sink.bytes);
    }
}

const char* const kYearFrom = "2010-01-01";
const char* const kYearTo = "2010-12-31";

void yearAsCsv(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        NullBuffer sink;
        std::ostream out(&sink);
        int status = cli::runCli(
            {"search", "--dir", f.dir.string(), "--from", kYearFrom, "--to", kYearTo, "--format", "csv"}, out,
            out, {f.clock, engine::LocaleConventions::english()});
        if (status != 0)
            state.SkipWithError("the search failed");
        benchmark::DoNotOptimize(sink.bytes);
    }
}

void yearAsChart(benchmark::State& state, const char* extension) {
    Fixture& f = fixture();
    cli::Environment env{f.clock, engine::LocaleConventions::english()};
    env.chartFile = chart::lazyChartFileWriter({DIALMETER_CHART_MODULE});
    // Into /dev/null through a link, as the CSV goes into a stream that throws it away: a device is
    // written into, not replaced, so no time goes to syncing a file to the disk.
    const std::string output = (f.dir / (std::string("year.") + extension)).string();
    fs::remove(output);
    fs::create_symlink("/dev/null", output);
    for (auto _ : state) {
        NullBuffer sink;
        std::ostream out(&sink);
        int status = cli::runCli(
            {"chart", "--dir", f.dir.string(), "--from", kYearFrom, "--to", kYearTo, "--output", output}, out,
            out, env);
        if (status != 0)
            state.SkipWithError("the chart failed");
    }
}

} // namespace

int main(int argc, char** argv) {
    fixture();
    for (const char* format : {"text", "csv", "json"})
        benchmark::RegisterBenchmark((std::string("SearchAs_") + format).c_str(), searchAs, format)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("YearAs_csv", yearAsCsv)->Unit(benchmark::kMillisecond);
    for (const char* extension : {"svg", "png"})
        benchmark::RegisterBenchmark((std::string("YearAs_") + extension).c_str(), yearAsChart, extension)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& s = reporter.seconds;
    if (s.count("SearchAs_text") && s.count("SearchAs_csv") && s.count("SearchAs_json"))
        std::printf("%d lines: text %.1f ms, csv %.1f ms (%.2f x text), json %.1f ms (%.2f x text)\n", kLines,
                    s["SearchAs_text"] * 1e3, s["SearchAs_csv"] * 1e3, s["SearchAs_csv"] / s["SearchAs_text"],
                    s["SearchAs_json"] * 1e3, s["SearchAs_json"] / s["SearchAs_text"]);
    if (s.count("YearAs_csv") && s.count("YearAs_svg") && s.count("YearAs_png"))
        std::printf("twelve months of %d lines: csv %.1f ms, chart svg %.1f ms (%.2f x csv), png %.1f ms "
                    "(%.2f x csv)\n",
                    kLines, s["YearAs_csv"] * 1e3, s["YearAs_svg"] * 1e3, s["YearAs_svg"] / s["YearAs_csv"],
                    s["YearAs_png"] * 1e3, s["YearAs_png"] / s["YearAs_csv"]);
    return 0;
}
