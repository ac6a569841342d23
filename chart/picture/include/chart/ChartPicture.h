#pragma once

// What the drawing of a chart needs, in the standard library's types alone: the drawing is a
// plug-in module with Qt inside, and a program that loads it hands this over.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chart {

// A chart of costs ready to draw: bars in two parts and the texts around them, all written by the
// program in its own number and date forms. Amounts are in ten-thousandths, as money is kept.
struct ChartPicture {
    struct Bar {
        std::string label; // under the bar: the day, or the month
        std::string group; // under the label where a group begins (a month's year); may be empty
        int64_t phone = 0, isp = 0;
    };
    std::vector<Bar> bars;
    std::string title; // above the chart; may be empty
    std::string note;  // below it; may be empty
    std::string phoneCaption = "Phone", ispCaption = "ISP";
    std::optional<int64_t> budgetLine;
    std::string budgetCaption; // the budget line's text in the legend
    // An amount on the axis, and the decimals amounts are written with: the axis never steps by
    // less than one of the last place.
    std::function<std::string(int64_t)> amount;
    int decimals = 4;
};

enum class FileKind { Svg, Png };

struct ChartFileRequest {
    const ChartPicture* picture = nullptr;
    FileKind kind = FileKind::Svg;
    int width = 800, height = 450; // pixels
};

struct ChartFileAnswer {
    std::string bytes; // the file's content
    std::string error; // why there is none
};

} // namespace chart

// The entries of the chart plug-in module. The picture as the bytes of an SVG or PNG file:
extern "C" void dialmeter_chart_file_v1(const chart::ChartFileRequest* request,
                                        chart::ChartFileAnswer* answer);
// Starting ahead of the first picture, on the thread that will draw it, and ending on that thread:
extern "C" void dialmeter_chart_prepare_v1();
extern "C" void dialmeter_chart_finish_v1();
