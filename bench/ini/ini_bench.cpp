// ReadINI on an unchanged settings file against a cold parse of the same file, on a generated
// 200-key file and on the demo settings file, and the cost of asking generation(). Prints the
// ratio of the two reads of each file at the end.
#include "winglue/Ini.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 10;
constexpr int kKeysPerSection = 20;

struct SettingsFile {
    SettingsFile() {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR counts as missing when it is set but empty; otherwise the pattern would start at
        // the root directory.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/ini-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        path = dir + "/Dialmeter.ini";
        // The stream closes when the constructor ends, so the file is completely written before
        // settings() hands it to a benchmark.
        std::ofstream out(path, std::ios::binary);
        for (int s = 0; s < kSections; ++s) {
            const std::string section = "Section" + std::to_string(s);
            // A blank line goes before every section but the first, as in a file edited by hand.
            out << (s ? "\r\n[" : "[") << section << "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k) {
                const std::string key = "SettingKey" + std::to_string(k);
                out << key << "=value of " << section << "." << key << " with some text\r\n";
                // Kept in file order, so the benchmarks walk the file from its first key to its
                // last.
                names.emplace_back(section, key);
            }
        }
    }
    ~SettingsFile() {
        // The overload with an error code reports a failed removal without throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string dir;
    std::string path;
    std::vector<std::pair<std::string, std::string>> names; // 200 section/key pairs
};

// The benchmarks call this before their timed loops, so generating the file does not count towards
// a read.
SettingsFile& settings() {
    static SettingsFile file;
    return file;
}

// The name is set once, before the loop, so the reads after the first can use the image already
// parsed. Going round the 200 names (read 200 asks for the first key again) averages over keys
// near the start and the end of the file.
void BM_ReadIniUnchangedFile(benchmark::State& state) {
    const SettingsFile& file = settings();
    winglue::Ini ini;
    ini.setIniName(file.path);
    size_t i = 0;
    for (auto _ : state) {
        const auto& [section, key] = file.names[i++ % file.names.size()];
        benchmark::DoNotOptimize(ini.ReadINI(section, key));
    }
}
BENCHMARK(BM_ReadIniUnchangedFile);

// Setting the name again inside the timed loop makes each read pay for a parse; the rest matches
// the unchanged-file benchmark, so the two times can be divided.
void BM_ReadIniColdParse(benchmark::State& state) {
    const SettingsFile& file = settings();
    winglue::Ini ini;
    size_t i = 0;
    for (auto _ : state) {
        ini.setIniName(file.path); // drops the parsed image
        const auto& [section, key] = file.names[i++ % file.names.size()];
        benchmark::DoNotOptimize(ini.ReadINI(section, key));
    }
}
BENCHMARK(BM_ReadIniColdParse);

// The demo settings file as it is shipped: every section and key it names.
struct DemoFile {
    DemoFile() {
        // Opened in binary mode, so the carriage return of each line is removed by hand below.
        std::ifstream in(DM_DEMO_SETTINGS, std::ios::binary);
        std::string section;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // "[General]" gives "General". An empty "[]" is not taken as a section, and lines
            // without "=" or ahead of the first section add no name.
            if (line.size() > 2 && line.front() == '[' && line.back() == ']')
                section = line.substr(1, line.size() - 2);
            else if (std::size_t eq = line.find('='); eq != std::string::npos && !section.empty())
                names.emplace_back(section, line.substr(0, eq));
        }
    }
    std::string path = DM_DEMO_SETTINGS;
    std::vector<std::pair<std::string, std::string>> names;
};

const DemoFile& demo() {
    static DemoFile file;
    return file;
}

void BM_DemoReadIniUnchangedFile(benchmark::State& state) {
    const DemoFile& file = demo();
    winglue::Ini ini;
    ini.setIniName(file.path);
    size_t i = 0;
    for (auto _ : state) {
        // The index is taken modulo the number of names, so the demo file has to yield at least
        // one key.
        const auto& [section, key] = file.names[i++ % file.names.size()];
        benchmark::DoNotOptimize(ini.ReadINI(section, key));
    }
}
BENCHMARK(BM_DemoReadIniUnchangedFile);

void BM_DemoReadIniColdParse(benchmark::State& state) {
    const DemoFile& file = demo();
    winglue::Ini ini;
    size_t i = 0;
    for (auto _ : state) {
        ini.setIniName(file.path);
        const auto& [section, key] = file.names[i++ % file.names.size()];
        benchmark::DoNotOptimize(ini.ReadINI(section, key));
    }
}
BENCHMARK(BM_DemoReadIniColdParse);

// Times generation() alone, with the file name set once and no key read; it takes no part in the
// ratios.
void BM_Generation(benchmark::State& state) {
    winglue::Ini ini;
    ini.setIniName(settings().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.generation());
}
BENCHMARK(BM_Generation);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the options it knows from argv, so whatever is left is a mistyped or
    // unknown one and stops the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // BENCHMARK registers a function under its own name, so renaming one of these functions means
    // changing the string here too, or its ratio is no longer printed.
    const auto warm = reporter.seconds.find("BM_ReadIniUnchangedFile");
    const auto cold = reporter.seconds.find("BM_ReadIniColdParse");
    // Both times must be there, as a filter may skip one, and the divisor must be above zero. A
    // cold parse of 20 µs against a read of 0.5 µs prints 40.0x.
    if (warm != reporter.seconds.end() && cold != reporter.seconds.end() && warm->second > 0)
        std::printf("ReadINI on the unchanged 200-key file is %.1fx faster than a cold parse (target: 20x)\n",
                    cold->second / warm->second);
    const auto demoWarm = reporter.seconds.find("BM_DemoReadIniUnchangedFile");
    const auto demoCold = reporter.seconds.find("BM_DemoReadIniColdParse");
    if (demoWarm != reporter.seconds.end() && demoCold != reporter.seconds.end() && demoWarm->second > 0)
        std::printf(
            "ReadINI on the unchanged demo settings file (%zu keys) is %.1fx faster than a cold parse\n",
            demo().names.size(), demoCold->second / demoWarm->second);
    // The target is printed for the reader and does not affect the exit status.
    return 0;
}
