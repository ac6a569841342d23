#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// The console report, plus the time per iteration of each benchmark so that a program can print
// its ratios against the baseline measured in the same run. A benchmark run in repetitions gives
// the median of its repetitions: with the repetitions of two benchmarks interleaved, both meet
// the same swings of a busy machine, and the median leaves out the worst of them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                std::vector<double>& times = m_times[run.run_name.function_name];
                times.push_back(run.real_accumulated_time / double(run.iterations));
                std::vector<double> sorted = times;
                std::sort(sorted.begin(), sorted.end());
                std::size_t n = sorted.size();
                seconds[run.run_name.function_name] =
                    n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration, by benchmark name: the median over its repetitions.
    std::map<std::string, double> seconds;

private:
    std::map<std::string, std::vector<double>> m_times;
};
