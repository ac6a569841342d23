// The list searches again by itself when "Modem.dat" changes, and a search's rows come into the
// list while it runs on its worker.
#include "support/UiFixture.h"

#include "qtdesktop/FileWatcher.h"
#include "ui/DailyCostModel.h"
#include "ui/SearchRun.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace uitest {
namespace {

// `calls` calls of September 2000, one every five minutes from 12 September: a fee row and a call row
// each.
std::vector<std::string> calls(int count) {
    std::vector<std::string> lines;
    for (int call = 0; call < count; ++call) {
        int minutes = call * 5, day = 12 + minutes / 1440, hour = minutes % 1440 / 60, minute = minutes % 60;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "09-%02d-2000 %02d:%02d:", day, hour, minute);
        lines.push_back(std::string(stamp) + "05.12 - Dialing.-HomeNet");
        lines.push_back(std::string(stamp) + "40.57 - Connection established at 33600bps.");
        std::snprintf(stamp, sizeof stamp, "09-%02d-2000 %02d:%02d:", day, hour, minute + 3);
        lines.push_back(std::string(stamp) + "12.03 - Hanging up the modem.");
    }
    return lines;
}

class RefreshTest : public UiFixture {
protected:
    // As a capture replaces the store: a new file renamed over the old one.
    void replaceStore(const std::vector<std::string>& lines) {
        std::filesystem::path store = dir.filePath(QStringLiteral("Modem.dat")).toStdString();
        std::filesystem::path fresh = dir.filePath(QStringLiteral("~Modem.new")).toStdString();
        {
            std::ofstream out(fresh, std::ios::binary);
            for (const std::string& line : lines)
                out << line << "\r\n";
        }
        std::filesystem::rename(fresh, store);
    }
    ui::frmMain& openOnSeptember() {
        writeSettings(kSettings);
        ui::frmMain& w = openWindow();
        find<QDateEdit>("DTFrom")->setDate(QDate(2000, 9, 1));
        find<QDateEdit>("DTTo")->setDate(QDate(2000, 9, 30));
        return w;
    }
    QStringList rowTexts(QAbstractItemModel* model, int row) {
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->index(row, column).data().toString();
        return texts;
    }
};

// The settings file beside the store changes far more often than the store: only a change of the
// store itself (rewritten, or renamed over) counts, and it is told once it has settled.
TEST_F(RefreshTest, OnlyAChangeOfTheStoreIsToldOnceSettled) {
    writeSettings(kSettings);
    writeStore(calls(1));
    qtdesktop::FileWatcher watcher(dir.filePath(QStringLiteral("Modem.dat")).toStdString(), 10);
    QSignalSpy told(&watcher, &qtdesktop::FileWatcher::changed);
    writeSettings(kSettings + "[Windows]\nDC1=2000\n");
    watcher.look();
    EXPECT_FALSE(watcher.settling());
    replaceStore(calls(2));
    watcher.look();
    EXPECT_TRUE(watcher.settling());
    watcher.look(); // the same store seen again
    ASSERT_TRUE(told.wait(5000));
    EXPECT_EQ(told.count(), 1);
    writeStore(calls(3)); // rewritten in place
    watcher.look();
    EXPECT_TRUE(watcher.settling());
}

// A capture adds a call: the list is searched again over the same period, with the new rows,
// still sorted by its column, the same call selected and the same scroll position.
TEST_F(RefreshTest, ANewCallAppearsKeepingSortSelectionAndScrollPosition) {
    writeStore(calls(60));
    ui::frmMain& w = openOnSeptember();
    search();
    auto* view = find<QTreeView>("DailyCost");
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 120);
    view->sortByColumn(1, Qt::DescendingOrder); // latest start first: the new call comes on top
    view->setCurrentIndex(model->index(30, 0));
    const QStringList selected = rowTexts(model, 30);
    view->verticalScrollBar()->setValue(25);
    const int scrolled = view->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // The pickers moved meanwhile: the list's own period is the one searched again.
    find<QDateEdit>("DTFrom")->setDate(QDate(2000, 9, 13));
    find<QDateEdit>("DTTo")->setDate(QDate(2000, 9, 13));

    QSignalSpy searched(&w, &ui::frmMain::searchFinished);
    replaceStore(calls(61));
    QTRY_COMPARE_WITH_TIMEOUT(searched.count(), 1, 10000);
    EXPECT_EQ(model->rowCount(), 122);
    EXPECT_EQ(view->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("05:00:40"));
    ASSERT_EQ(view->currentIndex().row(), 32);
    EXPECT_EQ(rowTexts(model, 32), selected);
    const QModelIndexList selectedRows = view->selectionModel()->selectedRows();
    ASSERT_EQ(selectedRows.size(), 1);
    EXPECT_EQ(selectedRows[0].row(), 32);
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(desktop.messages().empty());
}

// A change while a search runs is searched once that search has ended, once however many changes.
TEST_F(RefreshTest, ChangesDuringASearchAreSearchedOnceAfterIt) {
    writeStore(calls(60));
    ui::frmMain& w = openOnSeptember();
    search();
    auto* watcher = w.findChild<qtdesktop::FileWatcher*>();
    ASSERT_NE(watcher, nullptr);
    QSignalSpy searched(&w, &ui::frmMain::searchFinished);
    w.cmdGo_Click();
    ASSERT_TRUE(w.searching());
    emit watcher->changed();
    emit watcher->changed();
    QTRY_COMPARE_WITH_TIMEOUT(searched.count(), 2, 10000);
    EXPECT_FALSE(w.searching());
}

// The worker tells of the rows that are final as it goes, never more often than the window takes
// the notices, and sorts the rows by the list's column once the search has ended.
TEST_F(RefreshTest, TheWorkerToldOfFinalRowsInStepsAndSortsAtTheEnd) {
    writeSettings(kSettings);
    writeStore(calls(3000)); // 9,000 lines: more than two steps of the worker
    ui::SearchRun run(std::make_unique<search::PeriodSearch>(
        settings, search::RefreshVar(settings, 5), dir.filePath(QStringLiteral("Modem.dat")).toStdString(),
        search::Period{logformat::makeDate(2000, 9, 1), logformat::makeDate(2000, 9, 30)},
        engine::LocaleConventions::english()));
    std::vector<std::size_t> told;
    int ended = 0;
    bool takeNotices = true;
    run.work(
        1, Qt::DescendingOrder,
        [&] {
            told.push_back(run.finalRows);
            if (takeNotices)
                run.takeRowsNotice();
            takeNotices = false; // the window is busy from now on: no more notices
        },
        [&] { ++ended; });
    EXPECT_EQ(told.size(), 2u);
    ASSERT_FALSE(told.empty());
    EXPECT_GT(told[0], 0u);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(run.finalRows, 6000u);
    EXPECT_FALSE(run.failure);
    ASSERT_EQ(run.order.size(), 6000u);
    EXPECT_EQ(run.orderColumn, 1);
    const search::RowTable& rows = run.search->rows();
    EXPECT_EQ(rows.cell(run.order.front(), 1), "23:55:40"); // the latest start of a day first
    for (std::size_t i = 1; i < run.order.size(); ++i)
        ASSERT_GE(rows.cell(run.order[i - 1], 1), rows.cell(run.order[i], 1)) << i;
}

// The rows of a long store come into the list as the search goes; the model stays sound throughout.
TEST_F(RefreshTest, RowsComeIntoTheListWhileTheSearchRuns) {
    writeStore(calls(3000));
    ui::frmMain& w = openOnSeptember();
    QAbstractItemModel* model = find<QTreeView>("DailyCost")->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    w.cmdGo_Click();
    testsupport::waitUntil([&w] { return !w.searching(); }, "the search to end");
    int rows = 0;
    for (const QList<QVariant>& insertion : inserted)
        rows += insertion[2].toInt() - insertion[1].toInt() + 1;
    EXPECT_EQ(rows, 6000);
    EXPECT_EQ(model->rowCount(), 6000);
    EXPECT_FALSE(find<QTreeView>("DailyCost")->isHidden());
}

} // namespace
} // namespace uitest
