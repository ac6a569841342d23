// Prices a million calls twice: through the settings-backed tariff cache, and with the tariff
// snapshot handed in directly. The cache may cost at most twice the direct pricing.

#include "engine/Costing.h"
#include "engine/DayCategory.h"
#include "engine/Tariff.h"
#include "settings/Settings.h"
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

#include <unistd.h>

using settings::Settings;

using namespace engine;
using logformat::makeDate;
using logformat::makeTime;

namespace {

constexpr int kCalls = 1'000'000;
const char* const kCached = "PricingThroughSettings";
const char* const kDirect = "PricingWithSnapshot";

// One call to price, in the mix sessionPhoneCost takes: the day the call ends on, but the time of
// day it starts.
struct Call {
    Date end;
    TimeOfDay start;
    int64_t seconds;
};

// A settings file with a 20-band tariff over the four categories, 50 holidays and 3 special days.
std::string tariffFile() {
    struct Band {
        const char *name, *from, *to, *cost;
    };
    // The 20 entries must match PhoCoIndex=20 and the loop that writes sections [1] to [20]. Some
    // bands run past midnight (Sunday 22:00:00 to 07:00:00) and some overlap (Holiday 09:00:00 to
    // 10:00:00 inside 00:00:00 to 11:59:59).
    const Band bands[] = {
        {"Default", "00:00:00", "05:59:59", "0.5"},     {"Default", "06:00:00", "07:59:59", "1"},
        {"Default", "08:00:00", "09:59:59", "2"},       {"Default", "10:00:00", "11:59:59", "2.5"},
        {"Default", "12:00:00", "13:59:59", "2"},       {"Default", "14:00:00", "16:59:59", "2.5"},
        {"Default", "17:00:00", "19:59:59", "1.5"},     {"Default", "20:00:00", "23:59:59", "1"},
        {"Sunday", "00:00:00", "07:59:59", "0.25"},     {"Sunday", "08:00:00", "15:59:59", "0.75"},
        {"Sunday", "16:00:00", "21:59:59", "0.5"},      {"Sunday", "22:00:00", "07:00:00", "0.2"},
        {"Holiday", "00:00:00", "11:59:59", "0.3"},     {"Holiday", "12:00:00", "23:59:59", "0.4"},
        {"Holiday", "18:00:00", "06:00:00", "0.2"},     {"Holiday", "09:00:00", "10:00:00", "0.35"},
        {"Special Day", "00:00:00", "09:59:59", "0.6"}, {"Special Day", "10:00:00", "18:59:59", "0.9"},
        {"Special Day", "19:00:00", "23:59:59", "0.7"}, {"Special Day", "12:00:00", "12:59:59", "0.8"},
    };
    std::string text = "[General]\r\nPhoCoIndex=20\r\nHollydayIndex=50\r\nSpcDaysIDX=3\r\n"
                       "optHoliday0=True\r\noptSpcDay0=False\r\n";
    text += "[HollydayList]\r\n";
    for (int i = 0; i < 50; ++i) {
        // Steps of 14 days run from 4 January 2000 to 20 November 2001, within the two years
        // makeCalls draws from. They all fall on a Tuesday, so no holiday coincides with a Sunday
        // or with one of the special weekdays written below.
        Date day = makeDate(2000, 1, 1) + std::chrono::days{i * 14 + 3};
        text += std::to_string(i + 1) + "=" + holidayText(day, "/") + "\r\n";
    }
    text += "[SpecialDays]\r\n1=Wednesday\r\n2=Friday\r\n3=Saturday\r\n";
    for (int i = 0; i < 20; ++i) {
        text += '[';
        text += std::to_string(i + 1);
        text += std::string("]\r\nName=") + bands[i].name + "\r\nTF=" + bands[i].from +
                "\r\nTT=" + bands[i].to + "\r\nCost=" + bands[i].cost + "\r\n";
    }
    return text;
}

std::vector<Call> makeCalls() {
    std::vector<Call> calls;
    calls.reserve(kCalls);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of a generator of this kind repeat in short cycles, so the upper 31 bits
        // are used; they also fit a signed int.
        return state >> 33;
    };
    for (int i = 0; i < kCalls; ++i) {
        // 731 is 366 + 365: offsets 0 to 730 cover 1 January 2000 to 31 December 2001.
        Date end = makeDate(2000, 1, 1) + std::chrono::days{int(next() % 731)};
        // Braces evaluate left to right, so the start is drawn before the length. Starts are 0 to
        // 86399 and lengths 1 to 7200 seconds: no call is empty, and a late one can cross
        // midnight.
        calls.push_back({end, TimeOfDay{int64_t(next() % 86400)}, int64_t(next() % 7200 + 1)});
    }
    return calls;
}

struct Fixture {
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        // The unnamed stream is destroyed at the end of this statement, so the file is complete
        // and closed before ini is pointed at it.
        std::ofstream(dir / "Dialmeter.ini", std::ios::binary) << tariffFile();
        ini.setIniName((dir / "Dialmeter.ini").string());
        calls = makeCalls();
        inputs.phoneFreeSeconds = 30;
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    winglue::Ini ini;
    // Built from ini, so it must stay declared after it. Both exist before the constructor body
    // runs, which is where ini gets its file name.
    Settings settings{ini};
    std::vector<Call> calls;
    CostInputs inputs;
    LocaleConventions locale = LocaleConventions::english();
};

// Built on the first call, which is the agreement check in main, so writing the file and drawing
// the calls are not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void priceAll(benchmark::State& state, CallRates& rates) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Each iteration starts a new calculator, so no total carries over, while rates lives on
        // across the iterations. Reading the total at the end keeps the compiler from dropping the
        // pricing.
        CostCalculator calculator(f.inputs, rates);
        for (const Call& call : f.calls)
            calculator.sessionPhoneCost(call.start, call.end, call.seconds);
        benchmark::DoNotOptimize(calculator.phoneUsageTotal());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.calls.size()));
}

void pricingThroughSettings(benchmark::State& state) {
    // Made outside the timed loop: a run starts with a new cache and then keeps it for all its
    // iterations.
    TariffCache cache(fixture().settings, fixture().locale);
    priceAll(state, cache);
}

void pricingWithSnapshot(benchmark::State& state) {
    Tariff tariff = Tariff::fromSettings(fixture().settings, fixture().locale.dateSeparator);
    SnapshotRates rates(tariff, fixture().locale);
    priceAll(state, rates);
}

} // namespace

int main(int argc, char** argv) {
    // Both variants must agree before their speed is worth comparing.
    {
        Fixture& f = fixture();
        TariffCache cache(f.settings, f.locale);
        Tariff tariff = Tariff::fromSettings(f.settings, f.locale.dateSeparator);
        SnapshotRates rates(tariff, f.locale);
        CostCalculator cached(f.inputs, cache), direct(f.inputs, rates);
        for (const Call& call : f.calls) {
            cached.sessionPhoneCost(call.start, call.end, call.seconds);
            direct.sessionPhoneCost(call.start, call.end, call.seconds);
        }
        // Compared without a tolerance: both calculators get the same calls in the same order, so
        // the totals have to be equal.
        if (cached.phoneUsageTotal() != direct.phoneUsageTotal()) {
            std::fprintf(stderr, "cached and direct pricing disagree\n");
            return 1;
        }
    }

    benchmark::RegisterBenchmark(kCached, pricingThroughSettings)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kDirect, pricingWithSnapshot)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A benchmark filter can leave out either variant; then there is no ratio to judge and the
    // program returns 0.
    if (reporter.seconds.count(kCached) && reporter.seconds.count(kDirect)) {
        double cached = reporter.seconds[kCached], direct = reporter.seconds[kDirect];
        std::printf("1,000,000 calls: through settings %.2f ms, snapshot passed in %.2f ms, ratio %.2f "
                    "(limit 2.00)\n",
                    cached * 1e3, direct * 1e3, cached / direct);
        // The exit status carries the verdict: 30 ms against 20 ms is 1.50 and returns 0, 50 ms
        // against 20 ms is 2.50 and returns 2.
        return cached / direct <= 2.0 ? 0 : 2;
    }
    return 0;
}
