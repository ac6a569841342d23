#pragma once

#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "ui/DailyCostModel.h"
#include "winglue/Desktop.h"

#include <QGroupBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeView;

namespace ui {

struct MainContext;
struct SearchRun;

// The Cost page: the session list, the period pickers, Search and the totals. A search runs on a
// worker thread from the settings taken at its start; its rows come into the list as they are
// made, and the window stays free meanwhile.
class CostPage : public QWidget {
    Q_OBJECT
public:
    CostPage(MainContext& context, QWidget* parent);
    ~CostPage() override;

    // Starts a search over DTFrom..DTTo with the settings just reloaded.
    void startSearch(const search::SearchInput& input);
    // The same over another period than the pickers'.
    void startSearch(const search::SearchInput& input, const search::Period& period);
    void stopSearch();
    // Ends a search that could not start or go on: the busy display ends, the box is shown, and
    // searchFinished is emitted as after any search.
    void failSearch(const winglue::Message& message);
    // Runs the search the list shows again, over the same period, keeping the list's sort, selected
    // call and scroll position. Nothing before the first search.
    void refreshSearch(const search::SearchInput& input);
    bool searching() const { return m_running != nullptr; }
    // The period of the search the list shows (or runs); none before the first search.
    std::optional<search::Period> searchedPeriod() const { return m_searched; }

    search::Period period() const;
    void setPeriod(const search::Period& period);

    // What the report is made of: the period, the totals shown and the last search's calls.
    int64_t lastCalls() const;
    QString labelText(const char* name) const;

    // The period chooser: the "Date" frame with the pickers, Search and Show. The Chart page borrows
    // it while it is shown; reclaimChooser puts it back.
    QWidget* periodChooser() const { return m_frame2; }
    void reclaimChooser();
    // The last finished search, rows and all; none before the first.
    std::shared_ptr<const search::PeriodSearch> lastSearch() const { return m_last; }

    QTreeView* dailyCost() const { return m_dailyCost; }
    QPushButton* cmdGo() const { return m_cmdGo; }
    QPushButton* cmdShow() const { return m_cmdShow; }

signals:
    void searchFinished();

private:
    void rowsReady(const std::shared_ptr<SearchRun>& run);
    void searchEnded(const std::shared_ptr<SearchRun>& run);
    void finishSearch();
    void setBusy(bool busy);
    void clearTotals();

    MainContext& m_context;
    DailyCostModel* m_model;
    QTreeView* m_dailyCost;
    QDateEdit* m_dtFrom;
    QDateEdit* m_dtTo;
    QPushButton* m_cmdGo;
    QPushButton* m_cmdShow;
    QLabel* m_layar;
    QGroupBox* m_frame1;
    QGroupBox* m_frame2;
    std::shared_ptr<SearchRun> m_running;
    std::thread m_worker;
    std::shared_ptr<search::PeriodSearch> m_last;
    std::optional<search::Period> m_searched;
    // What a refresh keeps of the list, put back when its search ends.
    struct ListPlace {
        std::vector<DailyCostModel::RowMark> selected;
        std::optional<DailyCostModel::RowMark> current;
        int vertical = 0, horizontal = 0;
    };
    std::optional<ListPlace> m_keep;
    void keepPlace();
    void restorePlace();
};

QDate toQDate(logformat::Date date);
logformat::Date fromQDate(const QDate& date);

} // namespace ui
