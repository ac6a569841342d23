#pragma once

#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "winglue/Desktop.h"

#include <QWidget>

#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimer;
class QTreeView;
class QGroupBox;

namespace ui {

struct MainContext;
class DailyCostModel;

// The Cost page: the session list, the period pickers, Search and the totals. A search runs in
// slices from the event loop, so the window repaints and takes a close between them.
class CostPage : public QWidget {
    Q_OBJECT
public:
    CostPage(MainContext& context, QWidget* parent);
    ~CostPage() override;

    // Starts a search over DTFrom..DTTo with the settings just reloaded.
    void startSearch(const search::SearchInput& input);
    void stopSearch();
    // Ends a search that could not start or go on: the busy display ends, the box is shown, and
    // searchFinished is emitted as after any search.
    void failSearch(const winglue::Message& message);
    bool searching() const { return m_running != nullptr; }

    search::Period period() const;
    void setPeriod(const search::Period& period);

    // What the report is made of: the period, the totals shown and the last search's calls.
    int64_t lastCalls() const;
    QString labelText(const char* name) const;

    QTreeView* dailyCost() const { return m_dailyCost; }
    QPushButton* cmdGo() const { return m_cmdGo; }
    QPushButton* cmdShow() const { return m_cmdShow; }

signals:
    void searchFinished();

private:
    void searchStep();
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
    QTimer* m_stepper;
    std::shared_ptr<search::PeriodSearch> m_running;
    std::shared_ptr<search::PeriodSearch> m_last;
};

QDate toQDate(logformat::Date date);
logformat::Date fromQDate(const QDate& date);

} // namespace ui
