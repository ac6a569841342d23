#pragma once

#include "chart/CostPicture.h"
#include "engine/LocaleConventions.h"
#include "search/MonthMeter.h"
#include "search/PeriodSearch.h"
#include "winglue/FileReplace.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace cli {

// The kind of picture a file name asks for by its extension, .svg or .png in any case.
std::optional<chart::FileKind> chartFileKind(std::string_view fileName);

// Runs the search to its end, taking its rows into the chart as they become final (and giving
// them back), and writes the chart's picture to `output` through the drawing plug-in. A failure
// to draw or to write is thrown with its reason; `steps` lets a test stop the write.
void writeChart(search::PeriodSearch& run, const search::Budget& budget, const std::filesystem::path& output,
                const chart::ChartFileWriter& draw, const engine::LocaleConventions& locale,
                winglue::WriteSteps* steps = nullptr);

} // namespace cli
