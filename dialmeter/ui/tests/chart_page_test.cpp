#include "support/UiFixture.h"

#include "search/CostChart.h"
#include "search/PeriodSearch.h"
#include "ui/ChartView.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace uitest {
namespace {

const std::string kSettings = "[General]\n"
                              "OldUser=1\n"
                              "DllVersion=5\n"
                              "PreConnect=Dialing\n"
                              "DecNumber=2\n"
                              "PhoneMonthly=12.5\n"
                              "ISPFeeIdx=1\n"
                              "PhoCoIndex=1\n"
                              "[ISP]\n"
                              "ConnectString=Connection established\n"
                              "DisconnectString=Hanging up\n"
                              "DateFormat=mm-dd-yyyy\n"
                              "[1]\nName=Default\nTF=00:00:00\nTT=23:59:59\nCost=0.002\n"
                              "[ISP1]\nAcc=HomeNet\nMonthly=10\nCharges=3600\n"
                              "[Budget]\nMonthly=300\n";
const std::vector<std::string> kStore = {
    "08-31-2000 20:00:00.12 - Dialing.-HomeNet",
    "08-31-2000 20:00:30.57 - Connection established at 33600bps.",
    "08-31-2000 21:00:00.03 - Hanging up the modem.",
    "09-13-2000 09:11:05.12 - Dialing.-HomeNet",
    "09-13-2000 09:11:40.57 - Connection established at 33600bps.",
    "09-13-2000 10:01:12.03 - Hanging up the modem.",
};

// The Chart page borrows the Cost page's period chooser: a period chosen there and searched fills
// the chart with the search's own figures, and the bar under the mouse shows its figures.
TEST_F(UiFixture, ChoosingAPeriodOnTheChartPageChartsTheSearch) {
    writeSettings(kSettings);
    writeStore(kStore);
    openWindow();
    auto* tabs = find<QTabBar>("tbsOptions");
    tabs->setCurrentIndex(4);
    auto* view = find<ui::ChartView>("ChartCost");
    auto* chooser = find<QGroupBox>("Frame2");
    EXPECT_EQ(chooser->parentWidget(), view->parentWidget());
    EXPECT_TRUE(chooser->isVisible());

    QTest::mouseClick(find<QPushButton>("cmdShow"), Qt::LeftButton);
    window->findChild<QMenu*>(QStringLiteral("mnuMenu"))
        ->findChild<QAction*>(QStringLiteral("mnuCurentMonth"))
        ->trigger();
    QTest::mouseClick(find<QPushButton>("cmdGo"), Qt::LeftButton);
    testsupport::waitUntil([this] { return !window->searching(); }, "the search to end");

    ASSERT_TRUE(view->chart());
    const search::CostChart& chart = *view->chart();
    const search::Period september{logformat::makeDate(2000, 9, 1), logformat::makeDate(2000, 9, 30)};
    EXPECT_EQ(chart.period, september);
    ASSERT_EQ(chart.bars.size(), 30u);
    search::PeriodSearch same(settings, search::RefreshVar(settings, 5),
                              dir.filePath("Modem.dat").toStdString(), september, locale);
    same.run();
    settings::Money sum = chart.feesPhone + chart.feesIsp;
    for (const search::ChartBar& bar : chart.bars)
        sum += bar.total();
    EXPECT_EQ(sum, same.exactTotals().period);
    EXPECT_GT(chart.bars[12].total(), settings::Money());
    EXPECT_EQ(chart.budgetLine, settings::Money::whole(10));

    QRect plot = view->rect();
    QPoint onTheThirteenth;
    for (int x = 0; x < plot.width() && onTheThirteenth.isNull(); ++x)
        if (view->barAt({x, plot.height() / 2}) == 12)
            onTheThirteenth = {x, plot.height() / 2};
    ASSERT_FALSE(onTheThirteenth.isNull());
    QMouseEvent move(QEvent::MouseMove, QPointF(onTheThirteenth), QPointF(view->mapToGlobal(onTheThirteenth)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_EQ(view->hovered(), 12);
    EXPECT_EQ(find<QLabel>("lblChartFigures")->text(), view->barText(12));
    EXPECT_TRUE(view->barText(12).startsWith(QStringLiteral("9/13/2000: phone ")));

    tabs->setCurrentIndex(0);
    EXPECT_EQ(chooser->parentWidget(), find<QWidget>("DailyCost")->parentWidget());
}

} // namespace
} // namespace uitest
