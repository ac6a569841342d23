#include "chart/CostPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const std::filesystem::path kModule = std::filesystem::path(DM_BINARY_DIR) / "bin" / "dialmeter-chart.so";

chart::ChartPicture twoBars() {
    chart::ChartPicture picture;
    picture.bars = {{"Jan", "2000", 10000, 5000}, {"Feb", "", 20000, 0}};
    picture.title = "Cost per month";
    picture.amount = [](int64_t units) { return std::to_string(units / 10000); };
    return picture;
}

// The drawing thread starts when prepared and draws one picture after another, in either kind;
// a later writer starts the module again (on its own choice of platform, as a program without
// windows has none), and one that was prepared and never used ends as well.
TEST(ChartFileWriter, PreparedDrawsEveryPictureAndEndsUnused) {
    ::unsetenv("QT_QPA_PLATFORM");
    const chart::ChartPicture picture = twoBars();
    {
        chart::ChartFileWriter writer = chart::lazyChartFileWriter({kModule});
        writer.prepare();
        chart::ChartFileAnswer svg = writer.write({&picture, chart::FileKind::Svg, 400, 200});
        EXPECT_EQ(svg.error, "");
        EXPECT_NE(svg.bytes.find("<svg"), std::string::npos);
        chart::ChartFileAnswer png = writer.write({&picture, chart::FileKind::Png, 400, 200});
        EXPECT_EQ(png.error, "");
        EXPECT_EQ(png.bytes.rfind("\x89PNG\r\n", 0), 0u);
        EXPECT_EQ(writer.write({nullptr, chart::FileKind::Png, 400, 200}).error, "nothing to draw");
    }
    chart::ChartFileWriter again = chart::lazyChartFileWriter({kModule});
    EXPECT_EQ(again.write({&picture, chart::FileKind::Svg, 400, 200}).error, "");
    chart::ChartFileWriter unused = chart::lazyChartFileWriter({kModule});
    unused.prepare();
}

// Without the module, preparing is harmless and every picture answers why nothing was drawn.
TEST(ChartFileWriter, MissingModuleAnswersWhyOnEveryPicture) {
    const chart::ChartPicture picture = twoBars();
    const std::filesystem::path missing = kModule.parent_path() / "no-such-dialmeter-chart.so";
    chart::ChartFileWriter writer = chart::lazyChartFileWriter({missing});
    writer.prepare();
    for (int i = 0; i < 2; ++i) {
        chart::ChartFileAnswer answer = writer.write({&picture, chart::FileKind::Svg, 400, 200});
        EXPECT_EQ(answer.bytes, "");
        EXPECT_EQ(
            answer.error.rfind("cannot load the chart module dialmeter-chart.so (" + missing.string(), 0), 0u)
            << answer.error;
    }
    EXPECT_EQ(chart::lazyChartFileWriter({}).write({&picture, chart::FileKind::Svg, 400, 200}).error,
              "cannot load the chart module dialmeter-chart.so: no place to look for it");
}

} // namespace
