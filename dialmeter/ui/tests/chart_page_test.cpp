/*
 * Searches a small store of two calls from the chart page and checks the chart that results, by
 * mouse in one test and by keyboard and accessibility interface in the other. Settings and store
 * are written before the window opens, and searchTheCurrentMonth() returns only when the search is
 * over, since the chart is read right after it. Both tests rely on the period being September
 * 2000, where bar 12 is the day of the only call within it.
 */
#include "support/UiFixture.h"

#include "search/CostChart.h"
#include "search/PeriodSearch.h"
#include "ui/ChartView.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace uitest {
namespace {

// DateFormat is the order the store's lines are written in, so 09-13-2000 is read as the
// thirteenth of September.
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
// Each call takes three lines: dialing, connected, hung up. The call of 31 August lies just
// outside the charted month and must not add to its figures.
const std::vector<std::string> kStore = {
    "08-31-2000 20:00:00.12 - Dialing.-HomeNet",
    "08-31-2000 20:00:30.57 - Connection established at 33600bps.",
    "08-31-2000 21:00:00.03 - Hanging up the modem.",
    "09-13-2000 09:11:05.12 - Dialing.-HomeNet",
    "09-13-2000 09:11:40.57 - Connection established at 33600bps.",
    "09-13-2000 10:01:12.03 - Hanging up the modem.",
};

class ChartPageTest : public UiFixture {
protected:
    // Show > Current month, then Search, as a user would, to the search's end.
    void searchTheCurrentMonth() {
        QTest::mouseClick(find<QPushButton>("cmdShow"), Qt::LeftButton);
        // findChild matches object names letter for letter, so mnuCurentMonth is spelled the way
        // the menu has it. The action is triggered directly, without a click on the menu.
        window->findChild<QMenu*>(QStringLiteral("mnuMenu"))
            ->findChild<QAction*>(QStringLiteral("mnuCurentMonth"))
            ->trigger();
        QTest::mouseClick(find<QPushButton>("cmdGo"), Qt::LeftButton);
        // The search may go on after the click has returned, so the chart must not be read before
        // this wait ends.
        testsupport::waitUntil([this] { return !window->searching(); }, "the search to end");
    }
};

// The Chart page borrows the Cost page's period chooser: a period chosen there and searched fills
// the chart with the search's own figures, and the bar under the mouse shows its figures.
TEST_F(ChartPageTest, ChoosingAPeriodOnTheChartPageChartsTheSearch) {
    writeSettings(kSettings);
    writeStore(kStore);
    openWindow();
    auto* tabs = find<QTabBar>("tbsOptions");
    tabs->setCurrentIndex(4);
    auto* view = find<ui::ChartView>("ChartCost");
    auto* chooser = find<QGroupBox>("Frame2");
    // The chooser is one widget that changes its parent with the page. Here it sits beside the
    // chart, and the last check finds it back beside DailyCost.
    EXPECT_EQ(chooser->parentWidget(), view->parentWidget());
    EXPECT_TRUE(chooser->isVisible());

    searchTheCurrentMonth();

    ASSERT_TRUE(view->chart());
    const search::CostChart& chart = *view->chart();
    const search::Period september{logformat::makeDate(2000, 9, 1), logformat::makeDate(2000, 9, 30)};
    EXPECT_EQ(chart.period, september);
    // One bar for each day of September, counted from zero, so the bar of a day has the index of
    // that day less one.
    ASSERT_EQ(chart.bars.size(), 30u);
    // Runs a second search over the same store and period, which gives a total to compare with
    // that does not come from the chart.
    search::PeriodSearch same(settings, search::RefreshVar(settings, 5),
                              dir.filePath("Modem.dat").toStdString(), september, locale);
    same.run();
    // The two fees are kept apart from the bars, so the sum has to start with them. Bars and fees
    // together must equal the exact period total, with no rounding allowance.
    settings::Money sum = chart.feesPhone + chart.feesIsp;
    for (const search::ChartBar& bar : chart.bars)
        sum += bar.total();
    EXPECT_EQ(sum, same.exactTotals().period);
    EXPECT_GT(chart.bars[12].total(), settings::Money());
    // The monthly budget of 300 spread over 30 days gives a line at 10.
    EXPECT_EQ(chart.budgetLine, settings::Money::whole(10));

    QRect plot = view->rect();
    QPoint onTheThirteenth;
    // Looks along the middle of the view for the first point that belongs to bar 12, so the test
    // does not depend on the widths of bars or margins. isNull() holds only when both coordinates
    // are zero, and y is half the height here, so a hit at x = 0 would still end the loop.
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

// The chart takes the focus; Left and Right step through the bars (wrapping at the ends), Home
// and End go to the ends, and a screen reader reads the chosen bar's figures as the chart's value.
TEST_F(ChartPageTest, TheKeyboardChoosesABarThatAScreenReaderReads) {
    writeSettings(kSettings);
    writeStore(kStore);
    openWindow();
    find<QTabBar>("tbsOptions")->setCurrentIndex(4);
    searchTheCurrentMonth();

    auto* view = find<ui::ChartView>("ChartCost");
    auto* figures = find<QLabel>("lblChartFigures");
    ASSERT_TRUE(view->chart());
    ASSERT_EQ(view->chart()->bars.size(), 30u);
    EXPECT_TRUE(view->focusPolicy() & Qt::TabFocus);
    view->setFocus();
    // Both interfaces are fetched once and read again after each key, so their values must follow
    // the widgets and not be fixed at the time of the query.
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(figures);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Cost chart"));
    struct Step {
        Qt::Key key;
        int bar;
    };
    // The first Right must land on bar 0 and not on 1. Left from bar 0 wraps to 29, the last of 30
    // bars, and Right from there wraps back to 0. Home comes last and leaves bar 0 chosen for the
    // steps after the loop.
    const Step steps[] = {{Qt::Key_Right, 0}, {Qt::Key_Right, 1}, {Qt::Key_Left, 0}, {Qt::Key_Left, 29},
                          {Qt::Key_Right, 0}, {Qt::Key_End, 29},  {Qt::Key_Home, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(view, step.key);
        SCOPED_TRACE(step.bar);
        EXPECT_EQ(view->hovered(), step.bar);
        // The view, its accessible value, the figures label and that label's accessible value must
        // all give the same bar after every key.
        EXPECT_EQ(chart->text(QAccessible::Value), view->barText(step.bar));
        EXPECT_EQ(figures->text(), view->barText(step.bar));
        EXPECT_EQ(shown->text(QAccessible::Value), figures->text());
    }
    // From the first bar, twelve steps on: the thirteenth, the day of the second call.
    for (int step = 0; step < 12; ++step)
        QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(chart->text(QAccessible::Value).startsWith(QStringLiteral("9/13/2000: phone ")));
}

} // namespace
} // namespace uitest
