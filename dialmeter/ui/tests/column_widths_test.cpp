/*
 * Checks how the DailyCost and FeeList lists size their columns when the settings hold no widths
 * for them. The columns must fit the viewport and show their headings, and the widths must survive
 * closing and reopening the window. The test measures both lists, closes the window, reads two of
 * the widths back from the settings and compares a second window with the first.
 */
#include "support/UiFixture.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>

namespace uitest {
namespace {

const std::vector<std::string> kCalls = {
    "12/28/2000 09:11:05.12 - Dialing.-HomeNet",
    "12/28/2000 09:11:40.57 - Connection established at 33600bps.",
    "12/28/2000 10:01:12.03 - Hanging up the modem.",
};

std::vector<int> widths(QTreeView* list) {
    std::vector<int> all;
    for (int column = 0; column < list->header()->count(); ++column)
        all.push_back(list->columnWidth(column));
    return all;
}

// Every column shows within the list, each at least as wide as its heading.
void expectAllColumnsShow(QTreeView* list) {
    // Resizes and layouts still waiting in the event queue have to run first, or the widths read
    // below could be out of date.
    QCoreApplication::processEvents();
    int sum = 0;
    QFontMetrics metrics(list->header()->font());
    for (int column = 0; column < list->header()->count(); ++column) {
        QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(list->columnWidth(column), metrics.horizontalAdvance(heading)) << heading.toStdString();
        sum += list->columnWidth(column);
    }
    EXPECT_LE(sum, list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

TEST_F(UiFixture, WithoutStoredWidthsTheListsShowEveryColumnAndTheWidthsAreKeptAfter) {
    // The [Windows] section holds a font size but no DC or FL width, which is the case under test.
    writeSettings(
        "[General]\nPreConnect=Dialing\nISPFeeIdx=1\nPhoCoIndex=1\n[ISP]\nConnectString=Connection "
        "established\n"
        "DisconnectString=Hanging up\nDateFormat=mm/dd/yyyy\n[ISP1]\nAcc=HomeNet\nMonthly=10\n"
        "Charges=1\n[1]\nName=Special Day\nTF=00:00:00\nTT=23:59:59\nCost=0.002\n[Windows]\nDCFontSize=10\n");
    writeStore(kCalls);
    // The clock stands on the day of the call, so the period shown at the start takes it in. No
    // PreConnectFee is set, so the call brings no fee row and the list has one row.
    clock.set({logformat::makeDate(2000, 12, 28), logformat::makeTime(12, 0, 0)});
    openWindow();
    auto* daily = find<QTreeView>("DailyCost");
    search();
    ASSERT_EQ(daily->model()->rowCount(), 1);
    expectAllColumnsShow(daily);
    // The date of a call and the text of a fee row are not cut short: each fits with the margins a
    // cell keeps on both sides of its text.
    const int margins = 2 * (daily->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, daily) + 1);
    // With a focus margin of 2, for example, the text needs 2 * (2 + 1) = 6 pixels beyond its own
    // width.
    EXPECT_GE(daily->columnWidth(0),
              daily->fontMetrics().horizontalAdvance(QStringLiteral("12/28/2000")) + margins);
    EXPECT_GE(daily->columnWidth(2),
              daily->fontMetrics().horizontalAdvance(QStringLiteral("Connect Fee")) + margins);
    auto* fees = find<QTreeWidget>("FeeList");
    find<QTabBar>("tbsOptions")->setCurrentIndex(2);
    expectAllColumnsShow(fees);

    const std::vector<int> dailyWidths = widths(daily), feeWidths = widths(fees);
    closeWindow();
    // The keys count columns from 1 and hold 15 units per pixel: column 7 is under DC8, and a
    // width of 100 pixels is stored as 1500.
    EXPECT_EQ(stored("Windows", "DC8"), std::to_string(dailyWidths[7] * 15));
    EXPECT_EQ(stored("Windows", "FL4"), std::to_string(feeWidths[3] * 15));
    openWindow();
    EXPECT_EQ(widths(find<QTreeView>("DailyCost")), dailyWidths);
    EXPECT_EQ(widths(find<QTreeWidget>("FeeList")), feeWidths);
}

} // namespace
} // namespace uitest
