/*
 * Turns a search into a chart file: the name's ending picks the format, the rows are fed to a
 * chart builder while the search runs, and the finished picture goes through the drawing functions
 * to the output file. Failures leave as standard exceptions.
 */
#include "Chart.h"

#include "search/CostChart.h"
#include "winglue/FileReplace.h"

#include <stdexcept>

namespace cli {

namespace {
constexpr int kWidth = 800, kHeight = 450;

// Only `text` is folded to lower case, so `end` must be given in lower case: "A.PNG" ends with
// ".png".
bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != end[i])
            return false;
    }
    return true;
}
} // namespace

std::optional<chart::FileKind> chartFileKind(std::string_view fileName) {
    if (endsWith(fileName, ".svg"))
        return chart::FileKind::Svg;
    if (endsWith(fileName, ".png"))
        return chart::FileKind::Png;
    return std::nullopt;
}

void writeChart(search::PeriodSearch& run, const search::Budget& budget, const std::filesystem::path& output,
                const chart::ChartFileWriter& draw, const engine::LocaleConventions& locale,
                winglue::WriteSteps* steps) {
    std::optional<chart::FileKind> kind = chartFileKind(output.string());
    if (!kind)
        throw std::invalid_argument(output.string() + ": a chart is written as .svg or .png");
    // The drawing starts up (Qt, its fonts) while the search runs.
    if (draw.prepare)
        draw.prepare();
    search::CostChartBuilder builder(run.period(), budget);
    std::size_t taken = 0;
    // The builder takes the rows before they are released; afterwards they can no longer be read.
    auto take = [&](std::size_t upTo) {
        builder.addRows(run.rows(), taken, upTo);
        run.releaseRowsBefore(upTo);
        taken = upTo;
    };
    // The last row may still change, so it is held back: with 3 taken and 6 rows, rows 3 and 4 go
    // now.
    while (run.step(1 << 14))
        if (run.rows().size() > taken + 1)
            take(run.rows().size() - 1);
    take(run.rows().size());
    const chart::ChartPicture picture = chart::costPicture(builder.finish(run), locale);
    if (!draw.write)
        throw std::runtime_error("this dialmeter-cli was built without charts");
    chart::ChartFileAnswer answer = draw.write({&picture, *kind, kWidth, kHeight});
    if (!answer.error.empty())
        throw std::runtime_error(answer.error);
    winglue::writeOutputFile(output, answer.bytes, "the chart", steps);
}

} // namespace cli
