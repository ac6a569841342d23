#pragma once

#include "chart/ChartPicture.h"
#include "engine/LocaleConventions.h"
#include "search/CostChart.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace chart {

// The picture of a chart of costs: the days' numbers or the months' names (the year under the
// first month and under each January), the period and its total in the title, the budget's share,
// and for a chart per day the monthly fees in the note; amounts as the search writes them.
ChartPicture costPicture(const search::CostChart& chart, const engine::LocaleConventions& locale);

// One bar's figures for a reader: its day or days, the phone, provider and total amounts, the
// calls and their time.
std::string barText(const search::CostChart& chart, std::size_t bar, const engine::LocaleConventions& locale);

// The file name of the chart plug-in module.
inline constexpr std::string_view chartPluginName = "dialmeter-chart.so";

// Writes a picture as a file's bytes, through the plug-in. `prepare`, when there is one, starts the
// drawing in the background, so that it is ready by the time the program has the picture.
struct ChartFileWriter {
    std::function<void()> prepare;
    std::function<ChartFileAnswer(const ChartFileRequest&)> write;
};

// A writer that loads the plug-in from the first of `candidates` that loads, when it is prepared
// or first used. The loading and every picture run on one thread of the program's, which stays
// to its end (Qt's objects stay on the thread that made them); the last copy of the writer ends
// the module's application there. When no candidate loads, every answer is an error that says
// which files were tried and why.
ChartFileWriter lazyChartFileWriter(std::vector<std::filesystem::path> candidates);

} // namespace chart
