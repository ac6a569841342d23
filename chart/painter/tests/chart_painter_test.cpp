#include "chart/ChartPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The contrast ratio of two colours by their relative luminance: 1 for the same, 21 for black on
// white. Lines and shapes read from 3, text from 4.5.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return palette;
}

QPalette lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    return palette;
}

chart::ChartPicture twoBars() {
    chart::ChartPicture picture;
    picture.bars = {{"1", "", 30000, 0}, {"2", "", 0, 50000}, {"3", "", 0, 0}};
    picture.budgetLine = 40000;
    picture.budgetCaption = "Budget 4.00 a day";
    picture.title = "Cost per day";
    picture.amount = [](int64_t units) { return std::to_string(units / 10000); };
    picture.decimals = 0;
    return picture;
}

// In a light and in a dark palette, the two parts of a bar, the budget line and the texts stand out
// from the background and from each other, and each part is drawn in its own bar's column.
TEST(ChartPainter, ReadsInALightAndADarkPalette) {
    for (const QPalette& palette : {lightPalette(), darkPalette()}) {
        chart::ChartLook look{palette, QFont(), -1};
        const QColor base = palette.color(QPalette::Base);
        EXPECT_GE(contrast(palette.color(QPalette::Text), base), 4.5);
        for (const QColor& colour :
             {chart::phoneColour(palette), chart::ispColour(palette), chart::budgetColour(palette)})
            EXPECT_GE(contrast(colour, base), 3.0) << colour.name().toStdString();
        const QColor phone = chart::phoneColour(palette).toHsl(), isp = chart::ispColour(palette).toHsl();
        EXPECT_GE(std::abs(phone.hslHue() - isp.hslHue()), 90);

        const chart::ChartPicture picture = twoBars();
        QImage image(300, 200, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            chart::paintChart(painter, QRectF(image.rect()), picture, look);
        }
        // Within the plot, where barAt finds the bar: the bar of each column, and the rows of the plot.
        const QRectF area(image.rect());
        std::vector<int> columns(std::size_t(image.width())), rows(std::size_t(image.height()));
        for (int x = 0; x < image.width(); ++x)
            columns[std::size_t(x)] = chart::barAt(area, picture, look, QPointF(x, 150));
        const int middle = int(std::find(columns.begin(), columns.end(), 1) - columns.begin());
        for (int y = 0; y < image.height(); ++y)
            rows[std::size_t(y)] = chart::barAt(area, picture, look, QPointF(middle, y));
        auto columnHas = [&](int bar, const QColor& colour) {
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (columns[std::size_t(x)] == bar && rows[std::size_t(y)] >= 0 &&
                        image.pixel(x, y) == colour.rgb())
                        return true;
            return false;
        };
        EXPECT_TRUE(columnHas(0, chart::phoneColour(palette)));
        EXPECT_FALSE(columnHas(0, chart::ispColour(palette)));
        EXPECT_TRUE(columnHas(1, chart::ispColour(palette)));
        EXPECT_FALSE(columnHas(2, chart::ispColour(palette)));
        EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2), base.rgb());
    }
}

// A bar is found anywhere in its column of the plot; outside the plot there is none.
TEST(ChartPainter, BarAtFollowsTheColumns) {
    const chart::ChartPicture picture = twoBars();
    chart::ChartLook look{lightPalette(), QFont(), -1};
    const QRectF area(0, 0, 300, 200);
    std::vector<int> seen;
    for (int x = 0; x < 300; ++x) {
        int bar = chart::barAt(area, picture, look, QPointF(x, 150));
        if (bar >= 0 && (seen.empty() || seen.back() != bar))
            seen.push_back(bar);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chart::barAt(area, picture, look, QPointF(150, 2)), -1);
    EXPECT_EQ(chart::barAt(area, picture, look, QPointF(1, 150)), -1);
}

} // namespace
