// The period search over a million-line store, against a bare pass that only reads and splits
// every line of the same store. Also the search's peak heap use against the text of its rows.
#include "logformat/DateFormat.h"
#include "logformat/LogLine.h"
#include "search/PeriodSearch.h"
#include "sessionstore/StoreReader.h"
#include "settings/Settings.h"
#include "winglue/Ini.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;
using logformat::makeDate;

// Heap accounting for the peak-memory figure: while it is on, every allocation of the process is
// counted, so the figure includes the search's buffers and settings as well as its rows.
#include "testsupport/HeapCount.h"

namespace {

constexpr const char* kBare = "BarePass";
constexpr const char* kSearch = "Search";
constexpr const char* kEveryCell = "SearchThenEveryCellText";
constexpr int kLines = 1'000'000;

// Two years of calls on several accounts, with a 20-band tariff, 50 holidays, 3 special days and
// both dial fees, written the way the tray monitor stores them.
struct Fixture {
    Fixture() {
        dir = fs::temp_directory_path() / ("dialmeter-search-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ini.setIniName((dir / "Dialmeter.ini").string());
        writeSettings();
        writeStore();
    }
    ~Fixture() { fs::remove_all(dir); }

    void writeSettings() {
        auto set = [&](const char* section, const char* key, const std::string& value) {
            ini.WriteINI(section, key, value);
        };
        set("General", "DllVersion", "5");
        set("General", "PreConnect", "Dialing");
        set("General", "DecNumber", "2");
        set("General", "PhoneMonthly", "12500");
        set("General", "FreeTime", "120");
        set("Phone", "FreeTime", "30");
        set("Phone", "PreConnectFee", "150");
        set("ISP", "PreConnectFee", "75");
        set("ISP", "ConnectString", "Connection established");
        set("ISP", "DisconnectString", "Hanging up");
        set("ISP", "DateFormat", "mm-dd-yyyy");
        struct Band {
            const char *name, *from, *to, *cost;
        };
        std::vector<Band> bands = {
            {"Default", "00:00:00", "02:59:59", "1.25"},  {"Default", "03:00:00", "05:59:59", "1.1"},
            {"Default", "06:00:00", "07:59:59", "2.5"},   {"Default", "08:00:00", "09:59:59", "4.75"},
            {"Default", "10:00:00", "11:59:59", "5"},     {"Default", "12:00:00", "13:59:59", "4.5"},
            {"Default", "14:00:00", "15:59:59", "5"},     {"Default", "16:00:00", "17:59:59", "4.25"},
            {"Default", "18:00:00", "20:59:59", "3"},     {"Default", "21:00:00", "23:59:59", "2"},
            {"Sunday", "00:00:00", "07:59:59", "1"},      {"Sunday", "08:00:00", "15:59:59", "2"},
            {"Sunday", "16:00:00", "20:59:59", "2.5"},    {"Sunday", "21:00:00", "08:00:00", "1.5"},
            {"Holiday", "00:00:00", "11:59:59", "1"},     {"Holiday", "12:00:00", "23:59:59", "1.75"},
            {"Holiday", "22:00:00", "06:00:00", "0.75"},  {"Special Day", "00:00:00", "09:59:59", "2"},
            {"Special Day", "10:00:00", "17:59:59", "3"}, {"Special Day", "18:00:00", "09:59:59", "2.25"},
        };
        set("General", "PhoCoIndex", std::to_string(bands.size()));
        for (std::size_t i = 0; i < bands.size(); ++i) {
            std::string section = std::to_string(i + 1);
            set(section.c_str(), "Name", bands[i].name);
            set(section.c_str(), "TF", bands[i].from);
            set(section.c_str(), "TT", bands[i].to);
            set(section.c_str(), "Cost", bands[i].cost);
        }
        const char* accounts[][3] = {
            {"HomeNet", "50000", "3600"}, {"CityLink", "0", "4200"}, {"Wanadoo", "25000", "3000"}};
        set("General", "ISPFeeIdx", "3");
        for (int i = 0; i < 3; ++i) {
            std::string section = "ISP" + std::to_string(i + 1);
            set(section.c_str(), "Acc", accounts[i][0]);
            set(section.c_str(), "Monthly", accounts[i][1]);
            set(section.c_str(), "Charges", accounts[i][2]);
        }
        set("General", "HollydayIndex", "50");
        for (int i = 0; i < 50; ++i) {
            logformat::Date day = makeDate(2024, 1, 1) + std::chrono::days{i * 14 + 3};
            auto ymd = logformat::ymd(day);
            char text[16];
            std::snprintf(text, sizeof text, "%02u/%02u/%04d", unsigned(ymd.day()), unsigned(ymd.month()),
                          int(ymd.year()));
            set("HollydayList", std::to_string(i + 1).c_str(), text);
        }
        set("General", "SpcDaysIDX", "3");
        set("SpecialDays", "1", "Monday");
        set("SpecialDays", "2", "Wednesday");
        set("SpecialDays", "3", "Saturday");
    }

    void writeStore() {
        std::ofstream out(dir / "Modem.dat", std::ios::binary);
        std::mt19937 random(20001);
        const char* names[] = {"HomeNet", "CityLink", "Wanadoo", "Office"};
        const char* speeds[] = {"28800", "33600", "44000", "52000", "115200"};
        logformat::DateFormat format("mm-dd-yyyy");
        const logformat::Date first = makeDate(2024, 1, 1);
        int written = 0;
        int64_t secondOfRun = 0; // seconds since the start of the first day
        auto line = [&](int64_t at, const std::string& message) {
            logformat::Date day = first + std::chrono::days{at / 86400};
            int64_t s = at % 86400;
            char time[32];
            std::snprintf(time, sizeof time, " %02d:%02d:%02d.%02d - ", int(s / 3600), int(s / 60 % 60),
                          int(s % 60), int(random() % 100));
            out << format.write(day) << time << message << "\r\n";
            ++written;
        };
        // Two years of about 1370 lines a day: calls every minute or so, a few without their end.
        const int64_t span = 730LL * 86400;
        const int64_t step = span * 3 / kLines;
        while (written + 4 <= kLines) {
            const char* name = names[random() % 4];
            line(secondOfRun, std::string("Dialing.-") + name);
            int64_t connectAt = secondOfRun + 5 + int64_t(random() % 20);
            line(connectAt, std::string("Connection established at ") + speeds[random() % 5] + "bps.");
            if (random() % 50 != 0)
                line(connectAt + 10 + int64_t(random() % uint64_t(step - 40)), "Hanging up the modem.");
            secondOfRun += step;
        }
        while (written < kLines)
            line(secondOfRun++, "Modem reset.");
    }

    fs::path dir;
    winglue::Ini ini;
    settings::Settings settings{ini};
    search::Period period{makeDate(2024, 1, 1), makeDate(2025, 12, 31)};
    engine::LocaleConventions locale = engine::LocaleConventions::english();
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// What any reader of the store must do at least, done the fastest honest way: read every line,
// cut it, and read its date and time with the same per-day date cache the search uses (a date
// text equal to the line before's is not read again).
void barePass(benchmark::State& state) {
    Fixture& f = fixture();
    logformat::DateFormat format("mm-dd-yyyy");
    for (auto _ : state) {
        sessionstore::StoreReader reader(f.dir / "Modem.dat");
        logformat::StampReader stamps(format);
        std::string_view line;
        int64_t checksum = 0;
        while (reader.next(line)) {
            logformat::StampResult stamp = stamps.read(line);
            if (!stamp)
                continue;
            checksum += stamp.stamp.date.time_since_epoch().count() + stamp.stamp.time.count() +
                        int64_t(logformat::MessageTail(line).size());
        }
        benchmark::DoNotOptimize(checksum);
    }
}

// The text of every cell of every row, as a window or a report writer takes them.
std::size_t rowText(const search::RowTable& rows) {
    std::size_t bytes = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < int(search::ColumnCount); ++c)
            bytes += rows.cell(r, c).size();
    return bytes;
}

// The search, then the text of every cell of every row (what a CSV export of the whole list does).
void searchThenEveryCell(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        search::PeriodSearch run(f.settings, search::RefreshVar(f.settings, 5), f.dir / "Modem.dat", f.period,
                                 f.locale);
        run.run();
        benchmark::DoNotOptimize(rowText(run.rows()));
        benchmark::DoNotOptimize(run.totals());
    }
}

// The whole search: every line read, split, paired and priced, the rows kept (as values whose
// cells are written when shown) and the totals written.
void wholeSearch(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        search::PeriodSearch run(f.settings, search::RefreshVar(f.settings, 5), f.dir / "Modem.dat", f.period,
                                 f.locale);
        run.run();
        benchmark::DoNotOptimize(run.totals());
    }
}

} // namespace

int main(int argc, char** argv) {
    Fixture& f = fixture();

    // Peak heap of one search against the text its rows hold.
    testsupport::heapCount.start();
    int64_t before = 0;
    std::size_t rows = 0, rowTextBytes = 0;
    int64_t peak = 0;
    {
        search::PeriodSearch run(f.settings, search::RefreshVar(f.settings, 5), f.dir / "Modem.dat", f.period,
                                 f.locale);
        run.run();
        rows = run.rows().size();
        // The rows live in memory mapped apart from the heap: count it too.
        peak = testsupport::heapCount.peak.load() - before + int64_t(run.rows().memoryBytes());
        testsupport::heapCount.counting = false;
        rowTextBytes = rowText(run.rows());
        if (run.passedOver().count != 0 || run.calls() == 0) {
            std::fprintf(stderr, "the generated store did not search cleanly\n");
            return 1;
        }
    }
    double memoryRatio = double(peak) / double(rowTextBytes);

    // At least 20 runs of each, so that the ratio holds under a busy machine.
    benchmark::RegisterBenchmark(kBare, barePass)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark(kSearch, wholeSearch)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark(kEveryCell, searchThenEveryCell)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("%d lines, %zu rows, %.1f MB of row text; search peak memory %.1f MB, %.2f x the row text "
                "(limit 4.00)\n",
                kLines, rows, double(rowTextBytes) / 1e6, double(peak) / 1e6, memoryRatio);
    int status = memoryRatio <= 4.0 ? 0 : 2;
    if (reporter.seconds.count(kBare) && reporter.seconds.count(kSearch)) {
        double bare = reporter.seconds[kBare], search = reporter.seconds[kSearch];
        std::printf("bare pass %.1f ms, whole search %.1f ms, ratio %.2f (limit 3.00)\n", bare * 1e3,
                    search * 1e3, search / bare);
        if (search / bare > 3.0)
            status = 2;
        if (reporter.seconds.count(kEveryCell))
            std::printf("the search writing every row's cells: %.1f ms more (%.2f x the bare pass in all)\n",
                        (reporter.seconds[kEveryCell] - search) * 1e3, reporter.seconds[kEveryCell] / bare);
    }
    return status;
}
