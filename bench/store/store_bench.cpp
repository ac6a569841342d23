// Capture of a 200,000-line modem log (as generated, and in date order) into a 200,000-line session store,
// pruning of the merged store, and the whole log check as the tray and the command line run it, each against
// the project's own fastest read and split of the same files (each file read whole into a buffer that is
// never cleared, then cut at each line end). Then the tray's everyday capture: a modem log of a year of
// calls over the 100,000-line store of the other benchmarks, the log one call ahead of the store.
// Last, two shapes of log at three sizes each, against the same lines in the usual shape in the same
// run: lines ended by CR alone with one LF at the log's end (against CR LF), and the second capture
// of kept lines that share one date and second (against lines a second apart).

#include "logformat/DateFormat.h"
#include "sessionstore/LineReader.h"
#include "sessionstore/SessionStore.h"
#include "testsupport/FakeClock.h"
#include "testsupport/ModemLogSettings.h"
#include "testsupport/TempDir.h"
#include "winglue/FileReplace.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using logformat::Date;
using logformat::makeDate;

constexpr int kStoreLines = 200000;
constexpr int kLogLines = 200000;
const Date kFirstDay = makeDate(1998, 9, 1);
constexpr int kDays = 730;

// The everyday capture: calls at eight a day; the store holds the kept lines of the calls up to
// the last one, the log every line of the last year's calls.
constexpr int kYearStoreLines = 100000;
constexpr int kCallsADay = 8;

class NamedDialup : public winglue::DialupService {
public:
    winglue::DialupState state() override { return {true, "Home ISP"}; }
    bool hangUp() override { return false; }
    bool usable() override { return true; }
};

// One call as the modem driver logs it: the dial (sometimes a busy line and a second dial),
// the connection with its speed, the hang-up, and the chatter around them.
struct Call {
    std::vector<std::string> all;  // every line of the modem log
    std::vector<std::string> kept; // the dial, connect and disconnect lines
};

class Timeline {
public:
    // `calls` spread over `days` days from kFirstDay.
    Timeline(int calls, int days) : m_calls(calls), m_days(days) {}

    Call call(int index) {
        std::mt19937 random(unsigned(index) * 2654435761u);
        Call c;
        long long second = (long long)index * m_days * 86400LL / m_calls + (long long)(random() % 600);
        auto line = [&](const std::string& message, bool kept) {
            Date date = kFirstDay + std::chrono::days{second / 86400};
            int s = int(second % 86400);
            char stamp[40];
            std::snprintf(stamp, sizeof stamp, " %02d:%02d:%02d.%02d - ", s / 3600, s / 60 % 60, s % 60,
                          int(random() % 100));
            std::string text = m_format.write(date) + stamp + message;
            c.all.push_back(text);
            if (kept)
                c.kept.push_back(text);
            second += 1 + (long long)(random() % 3);
        };
        const char* numbers[] = {"5551234", "5550199", "0215557788"};
        std::string number = numbers[random() % 3];
        line("Opening Modem.", false);
        line("Send: ATZ<cr>", false);
        line("Recv: OK<cr>", false);
        if (random() % 5 == 0) {
            line("Send: ATDT" + number + "<cr>", true);
            line("Recv: BUSY<cr>", false);
            second += 30;
        }
        line("Send: ATDT" + number + "<cr>", true);
        const char* speeds[] = {"28800", "33600", "48000", "52000", "115200"};
        std::string speed = speeds[random() % 5];
        line("Recv: CONNECT " + speed + "<cr>", false);
        line("Connection established at " + speed + "bps.", true);
        line("Error-control on.", false);
        line("Data compression on.", false);
        second += 60 + (long long)(random() % 5400);
        line("Hanging up the modem.", true);
        line("Session Statistics: Reads : " + std::to_string(random() % 900000) + " bytes", false);
        line("Session Statistics: Writes: " + std::to_string(random() % 90000) + " bytes", false);
        line("Closing Modem.", false);
        return c;
    }

private:
    int m_calls;
    int m_days;
    logformat::DateFormat m_format{"mm-dd-yyyy"};
};

// A program directory of its own with a session store and a modem log, removed at the end.
struct Scene {
    testsupport::TempDir tmp{"store-bench"};
    std::filesystem::path dir = tmp.dir();
    std::string store; // the store before the capture
    sessionstore::SettingsSnapshot settings{testsupport::modemLogSettings((dir / "ModemLog.txt").string()), 5,
                                            "22"};
    Date today = makeDate(2000, 8, 31);
    void resetStore() const { winglue::replaceFile(dir / "Modem.dat", store, "the session store"); }
    static std::string readAll(const std::filesystem::path& path) {
        return *winglue::readFileIfExists(path, "a file");
    }
    // The lines of a mm-dd-yyyy log sorted by date and time, lines of one date and time kept in
    // their order.
    static std::string inDateOrder(const std::string& log) {
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; at < log.size(); at = end + 2) {
            end = log.find("\r\n", at);
            lines.push_back(log.substr(at, end - at));
        }
        auto key = [](const std::string& line) {
            return line.substr(6, 4) + line.substr(0, 2) + line.substr(3, 2) + line.substr(11, 11);
        };
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
        std::string sorted;
        for (const std::string& line : lines)
            sorted += line + "\r\n";
        return sorted;
    }
};

struct Files : Scene {
    std::string merged;

    Files() {
        // Calls spread over two years; the store holds the kept lines of the earlier calls, the
        // log every line of the later ones, and the two overlap by half the log.
        int storeCalls = kStoreLines * 100 / 330;
        int logCalls = kLogLines / 13;
        Timeline timeline(storeCalls + logCalls / 2, kDays);
        std::string log;
        int storeCount = 0, logCount = 0;
        for (int i = 0; storeCount < kStoreLines || logCount < kLogLines; ++i) {
            Call c = timeline.call(i);
            for (const auto& l : c.kept)
                if (storeCount < kStoreLines && i < storeCalls + logCalls / 2) {
                    store += l + "\r\n";
                    ++storeCount;
                }
            if (i >= storeCalls - logCalls / 2)
                for (const auto& l : c.all)
                    if (logCount < kLogLines) {
                        log += l + "\r\n";
                        ++logCount;
                    }
        }
        winglue::replaceFile(dir / "ModemLog.txt", log, "the modem log");
        // The calls overlap (a call lasts longer than the time to the next), so the log above is
        // out of date order; a modem writes its log in date order, which this copy has.
        winglue::replaceFile(dir / "ModemLogInOrder.txt", inDateOrder(log), "the modem log");
        resetStore();
        NamedDialup dialup;
        testsupport::FakeClock clock({today, logformat::makeTime(12, 0, 0)});
        sessionstore::SessionStore sessionStore(dir, clock, dialup);
        bool captured = sessionStore.Get_Log_Contents(settings).ok();
        merged = readAll(dir / "Modem.dat");
        std::printf("store %d lines (%.1f MB), log %d lines (%.1f MB), merged store %zu lines (%.1f MB)%s\n",
                    storeCount, double(store.size()) / 1e6, logCount, double(log.size()) / 1e6,
                    size_t(std::count(merged.begin(), merged.end(), '\n')), double(merged.size()) / 1e6,
                    captured ? "" : " CAPTURE FAILED");
    }
    sessionstore::SettingsSnapshot inOrder() const {
        sessionstore::SettingsSnapshot copy = settings;
        copy.logFile = (dir / "ModemLogInOrder.txt").string();
        return copy;
    }
    void resetMerged() const { winglue::replaceFile(dir / "Modem.dat", merged, "the session store"); }
};

Files& files() {
    static Files f;
    return f;
}

// The tray's everyday capture: the store holds every kept line up to the last call, the log
// every line of the last year's calls, in date order as a modem writes it. The capture adds the
// last call's lines. KeepLast 0: the store keeps all its years.
struct YearOfCalls : Scene {
    YearOfCalls() {
        settings.keepLast = "0";
        // How many calls the store's lines take (which lines a call has does not depend on when).
        int calls = 0;
        for (int kept = 0; kept < kYearStoreLines; ++calls)
            kept += int(Timeline(1, 1).call(calls).kept.size());
        const int days = calls / kCallsADay;
        Timeline timeline(calls + 1, days);
        std::string log;
        int storeCount = 0, logCount = 0;
        for (int i = 0; i <= calls; ++i) {
            Call c = timeline.call(i);
            for (const auto& l : c.kept)
                if (storeCount < kYearStoreLines && i < calls) {
                    store += l + "\r\n";
                    ++storeCount;
                }
            if (i > calls - 365 * kCallsADay)
                for (const auto& l : c.all) {
                    log += l + "\r\n";
                    ++logCount;
                }
        }
        winglue::replaceFile(settings.logFile, inDateOrder(log), "the modem log");
        today = kFirstDay + std::chrono::days{days};
        std::printf("a year of calls: store %d lines (%.1f MB), log %d lines (%.1f MB)\n", storeCount,
                    double(store.size()) / 1e6, logCount, double(log.size()) / 1e6);
    }
};

YearOfCalls& yearOfCalls() {
    static YearOfCalls f;
    return f;
}

// The plain way of reading a text file line by line.
std::size_t readLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t bytes = 0;
    for (std::string line; std::getline(in, line);)
        bytes += line.size();
    return bytes;
}

// Reading the whole file at once and cutting it at each line end: the fastest way there is.
std::size_t readAndSplit(const std::filesystem::path& path) {
    winglue::FileBytes text = *winglue::readFileBytesIfExists(path, "a file");
    sessionstore::LineReader reader(text.view());
    std::size_t bytes = 0;
    for (std::string_view line; reader.next(line);)
        bytes += line.size();
    return bytes;
}

// The scene's store and log, each read with `read`.
template <typename Read> void timeReadStoreAndLog(benchmark::State& state, const Scene& scene, Read read) {
    scene.resetStore();
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(scene.dir / "Modem.dat"));
        benchmark::DoNotOptimize(read(scene.settings.logFile));
    }
}

void BM_BareReadStoreAndLog(benchmark::State& state) {
    timeReadStoreAndLog(state, files(), readLines);
}

void BM_RawSplitStoreAndLog(benchmark::State& state) {
    timeReadStoreAndLog(state, files(), readAndSplit);
}

// Runs a log check at every iteration over a fresh copy of the store (`reset` puts it in place),
// as the tray and the command line run it: `check` answers the counts of one check.
template <typename Reset, typename Check>
void timeOnFreshStore(benchmark::State& state, const Scene& scene, Reset reset, Check check) {
    NamedDialup dialup;
    testsupport::FakeClock clock({scene.today, logformat::makeTime(12, 0, 0)});
    sessionstore::SessionStore sessionStore(scene.dir, clock, dialup);
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        sessionstore::LogCheckResult checked = check(sessionStore);
        if (!checked.ok())
            state.SkipWithError("the log check failed");
        benchmark::DoNotOptimize(checked.linesStored + checked.linesPruned + checked.storeLines);
    }
}

// A log check over the store before the capture.
template <typename Check> void timeLogCheck(benchmark::State& state, Check check) {
    Files& f = files();
    timeOnFreshStore(
        state, f, [&] { f.resetStore(); },
        [&](sessionstore::SessionStore& store) { return check(store, f); });
}

void BM_Capture(benchmark::State& state) {
    timeLogCheck(state, [](sessionstore::SessionStore& store, Files& f) {
        return store.Get_Log_Contents(f.settings);
    });
}

void BM_BareReadMerged(benchmark::State& state) {
    Files& f = files();
    f.resetMerged();
    for (auto _ : state)
        benchmark::DoNotOptimize(readLines(f.dir / "Modem.dat"));
}

void BM_RawSplitMerged(benchmark::State& state) {
    Files& f = files();
    f.resetMerged();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAndSplit(f.dir / "Modem.dat"));
}

// KeepLast 22 on 31 August 2000 drops the first month of the store (September 1998): the
// monthly rewrite, the costliest pruning there is.
void BM_Prune(benchmark::State& state) {
    Files& f = files();
    timeOnFreshStore(
        state, f, [&] { f.resetMerged(); },
        [&](sessionstore::SessionStore& store) { return store.Keep_The_Last_Months(f.settings); });
}

// One safe write of the merged store as the capture writes it: a new file beside the store,
// fdatasync, rename, fsync of the directory.
void BM_SafeWriteMerged(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state)
        winglue::replaceFile(f.dir / "Written.dat", f.merged, "the session store");
}

// The same write without syncing: what the data and directory syncs cost is the difference.
void BM_WriteMergedUnsynced(benchmark::State& state) {
    Files& f = files();
    const std::string temp = (f.dir / ".Written.dat.tmp").string();
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t done = 0;
        while (fd >= 0 && done < f.merged.size()) {
            ssize_t n = ::write(fd, f.merged.data() + done, f.merged.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::close(fd);
        std::rename(temp.c_str(), (f.dir / "Written.dat").c_str());
    }
}

// The log check as the tray and the command line ran it: the capture, then the pruning, each
// reading and writing the store, and the counts they answer.
void BM_CaptureThenPrune(benchmark::State& state) {
    timeLogCheck(state, [](sessionstore::SessionStore& store, Files& f) {
        sessionstore::LogCheckResult captured = store.Get_Log_Contents(f.settings);
        sessionstore::LogCheckResult pruned = store.Keep_The_Last_Months(f.settings);
        if (!captured.ok())
            return captured;
        pruned.linesStored = captured.linesStored;
        return pruned;
    });
}

// The log check in one pass: capture and pruning over one read of each file, one write.
void BM_LogCheck(benchmark::State& state) {
    timeLogCheck(state,
                 [](sessionstore::SessionStore& store, Files& f) { return store.checkLog(f.settings); });
}

// The capture and the one-pass log check of the same lines with the log in date order.
void BM_CaptureLogInOrder(benchmark::State& state) {
    timeLogCheck(state, [settings = files().inOrder()](sessionstore::SessionStore& store, Files&) {
        return store.Get_Log_Contents(settings);
    });
}

void BM_LogCheckLogInOrder(benchmark::State& state) {
    timeLogCheck(state, [settings = files().inOrder()](sessionstore::SessionStore& store, Files&) {
        return store.checkLog(settings);
    });
}

// The everyday capture.
void BM_YearRawSplit(benchmark::State& state) {
    timeReadStoreAndLog(state, yearOfCalls(), readAndSplit);
}

void BM_YearCapture(benchmark::State& state) {
    YearOfCalls& f = yearOfCalls();
    timeOnFreshStore(
        state, f, [&] { f.resetStore(); },
        [&](sessionstore::SessionStore& store) { return store.Get_Log_Contents(f.settings); });
}

// A log of `lines` kept lines of calls (dial, connect, hang-up) from kFirstDay on; `apart` seconds
// between the lines (0: every line in the same second), each line ended by `end`, and `last`
// after the last line.
std::string callLines(int lines, int apart, const std::string& end, const std::string& last) {
    const char* messages[] = {"Send: ATDT5551234<cr>", "Connection established at 33600bps.",
                              "Hanging up the modem."};
    logformat::DateFormat format("mm-dd-yyyy");
    std::string log;
    for (int i = 0; i < lines; ++i) {
        long long second = 8 * 3600 + (long long)i * apart;
        int s = int(second % 86400);
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, " %02d:%02d:%02d.00 - ", s / 3600, s / 60 % 60, s % 60);
        log += format.write(kFirstDay + std::chrono::days{second / 86400}) + stamp + messages[i % 3];
        log += i + 1 < lines ? end : last;
    }
    return log;
}

// A log of one of the shapes below with `lines` lines, and a store: empty, or for the second
// capture what a capture of the same log made (the second capture finds every line stored).
struct Shape : Scene {
    Shape(const std::string& shape, int lines) {
        settings.keepLast = "0";
        const bool second = shape == "OneSecond" || shape == "SecondsApart";
        std::string log = shape == "CrEnds"      ? callLines(lines, 10, "\r", "\r\n")
                          : shape == "OneSecond" ? callLines(lines, 0, "\r\n", "\r\n")
                          : shape == "CrLfEnds"  ? callLines(lines, 10, "\r\n", "\r\n")
                                                 : callLines(lines, 1, "\r\n", "\r\n");
        winglue::replaceFile(settings.logFile, log, "the modem log");
        if (second) {
            NamedDialup dialup;
            testsupport::FakeClock clock({today, logformat::makeTime(12, 0, 0)});
            if (!sessionstore::SessionStore(dir, clock, dialup).Get_Log_Contents(settings).ok())
                std::printf("CAPTURE FAILED\n");
            store = readAll(dir / "Modem.dat");
        }
    }
};

// A shape of log at three sizes, each against the usual shape at the same size.
struct ShapeFamily {
    const char* what;
    const char* shape;
    const char* usual;
    int sizes[3];
};
const ShapeFamily kShapeFamilies[] = {
    {"capture of CR line ends with one LF at the end against CR LF",
     "CrEnds",
     "CrLfEnds",
     {20000, 40000, 80000}},
    {"second capture of lines in one second against lines a second apart",
     "OneSecond",
     "SecondsApart",
     {5000, 10000, 20000}},
};

std::string shapeName(const char* shape, int lines) {
    return "BM_" + std::string(shape) + "/" + std::to_string(lines);
}

void registerShape(const char* shape, int lines) {
    benchmark::RegisterBenchmark(shapeName(shape, lines).c_str(), [shape = std::string(shape),
                                                                   lines](benchmark::State& state) {
        Shape scene(shape, lines);
        timeOnFreshStore(
            state, scene, [&] { scene.resetStore(); },
            [&](sessionstore::SessionStore& store) { return store.Get_Log_Contents(scene.settings); });
    })->Unit(benchmark::kMillisecond);
}

void registerShapes() {
    for (const ShapeFamily& family : kShapeFamilies)
        for (int lines : family.sizes) {
            registerShape(family.shape, lines);
            registerShape(family.usual, lines);
        }
}

BENCHMARK(BM_BareReadStoreAndLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSplitStoreAndLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSplitMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeWriteMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMergedUnsynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureThenPrune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureLogInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogCheckLogInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRawSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearCapture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    files();
    yearOfCalls();
    registerShapes();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& s = reporter.seconds;
    auto ratio = [&](const char* what, const char* work, const char* base, double limit) {
        if (!s.count(work) || !s.count(base))
            return;
        double r = s[work] / s[base];
        std::printf("%s: %.1f ms against %.1f ms, ratio %.2f", what, s[work] * 1e3, s[base] * 1e3, r);
        if (limit > 0)
            std::printf(" (limit %.1f) %s", limit, r <= limit ? "ok" : "OVER");
        std::printf("\n");
    };
    ratio("capture against one read and split of store and log", "BM_Capture", "BM_RawSplitStoreAndLog", 0);
    ratio("pruning against one read and split of the merged store", "BM_Prune", "BM_RawSplitMerged", 0);
    ratio("log check (capture, pruning, counts) against one read and split of store and log",
          "BM_CaptureThenPrune", "BM_RawSplitStoreAndLog", 0);
    ratio("log check in one pass against one read and split of store and log", "BM_LogCheck",
          "BM_RawSplitStoreAndLog", 0);
    ratio("capture, log in date order, against one read and split of store and log", "BM_CaptureLogInOrder",
          "BM_RawSplitStoreAndLog", 0);
    ratio("log check in one pass, log in date order, against one read and split of store and log",
          "BM_LogCheckLogInOrder", "BM_RawSplitStoreAndLog", 0);
    if (s.count("BM_RawSplitStoreAndLog") && s.count("BM_SafeWriteMerged") && s.count("BM_Capture") &&
        s.count("BM_LogCheck")) {
        double floor = s["BM_RawSplitStoreAndLog"] + s["BM_SafeWriteMerged"];
        // What no capture can avoid: reading and splitting both files, and writing the result
        // safely once. Limit 2.5.
        auto against = [&](const char* what, double work) {
            std::printf("%s against reading and splitting both files plus one safe write of the result: "
                        "%.1f ms against %.1f ms, ratio %.2f (limit 2.5) %s\n",
                        what, work * 1e3, floor * 1e3, work / floor, work / floor <= 2.5 ? "ok" : "OVER");
        };
        against("capture", s["BM_Capture"]);
        against("log check in one pass", s["BM_LogCheck"]);
        if (s.count("BM_CaptureLogInOrder") && s.count("BM_LogCheckLogInOrder")) {
            against("capture, log in date order", s["BM_CaptureLogInOrder"]);
            against("log check in one pass, log in date order", s["BM_LogCheckLogInOrder"]);
        }
    }
    if (s.count("BM_SafeWriteMerged") && s.count("BM_WriteMergedUnsynced"))
        std::printf("syncing the written store (fdatasync, directory fsync) costs %.1f ms per write "
                    "(%.1f ms synced, %.1f ms unsynced)\n",
                    (s["BM_SafeWriteMerged"] - s["BM_WriteMergedUnsynced"]) * 1e3,
                    s["BM_SafeWriteMerged"] * 1e3, s["BM_WriteMergedUnsynced"] * 1e3);
    ratio("everyday capture (a year of calls) against one read and split of store and log", "BM_YearCapture",
          "BM_YearRawSplit", 0);
    // Each shape against the usual one at the same size, and against itself at half the size: a
    // capture linear in the log's size stays near 1 and near 2.
    for (const ShapeFamily& family : kShapeFamilies)
        for (int i = 0; i < 3; ++i) {
            const int lines = family.sizes[i];
            const std::string what = std::string(family.what) + ", " + std::to_string(lines) + " lines";
            ratio(what.c_str(), shapeName(family.shape, lines).c_str(),
                  shapeName(family.usual, lines).c_str(), 0);
            if (i > 0)
                ratio((what + " against half as many").c_str(), shapeName(family.shape, lines).c_str(),
                      shapeName(family.shape, family.sizes[i - 1]).c_str(), 0);
        }
    ratio("for reference, capture against reading both files with std::getline", "BM_Capture",
          "BM_BareReadStoreAndLog", 0);
    ratio("for reference, pruning against reading the merged store with std::getline", "BM_Prune",
          "BM_BareReadMerged", 0);
    return 0;
}
