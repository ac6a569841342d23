#pragma once

#include "engine/Report.h"
#include "search/PeriodSearch.h"
#include "ui/GeneralPage.h"
#include "ui/PhonePage.h"

#include <QMainWindow>

#include <vector>

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;

namespace settings {
struct FeeEntry;
struct IspAccount;
} // namespace settings

namespace ui {

struct MainContext;
class ChartPage;
class CostPage;
class HelpWindow;
class ReportPage;

// The main window: a tab strip of five pages (Cost, General option, Phone option, Print report,
// Chart), the menu bar and the period and daily-list pop-up menus.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds and loads the window from the settings file; it is shown by the caller.
    explicit frmMain(MainContext& context, QWidget* parent = nullptr);
    ~frmMain() override;

    void cmdGo_Click();
    bool searching() const;
    search::SearchInput RefreshVar();

    void mnuToday_Click();
    void mnuYesterday_Click();
    void mnuThisWeek_Click();
    void mnuCurentMonth_Click();
    void mnuPreviousMonth_Click();
    void mnuAllMonths_Click();

    // The Startup item checked by [General] StartUp, or None.
    search::StartupChoice checkedStartup() const;
    // Runs the period command of the checked Startup item, if any.
    void runStartupCommand();

    void tbsOptions_Click(int index);
    // Builds the pages not shown yet; a page is otherwise built when it is first shown.
    void buildPages();
    void mnuFontSize_Click();
    void mnuContents_Click();
    // The help window on the contents (0) or on a topic's place.
    void showHelp(int topic, QWidget* asking = nullptr);
    // "Modem.dat" has changed: the list's search runs again (after the one running, if any).
    void storeChanged();

signals:
    void searchFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void saveColumnWidths();
    void buildMenus();
    void addShortcuts();
    void addItem(QMenu* menu, const char* name, const char* caption, void (frmMain::*handler)());
    QMenu* periodMenu();
    QMenu* listMenu();
    // Gives the controls of a page that have a help topic their topic and their "What's This?" text.
    void assignHelpTopics(QWidget* page);
    void startupItem_Click(search::StartupChoice choice);
    engine::ReportValues reportValues() const;
    template <class Page, class Fill> Page* placePage(Page* page, const char* name, Fill fill);
    ReportPage* reportPage();
    GeneralPage* generalPage();
    PhonePage* phonePage();
    ChartPage* chartPage();

    MainContext& m_context;
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    static constexpr int kPageCount = 5;
    QWidget* m_pages[kPageCount];
    CostPage* m_cost;
    GeneralPage* m_general = nullptr;
    PhonePage* m_phone = nullptr;
    // Until a page is built, what loading and the searches left for it.
    GeneralPage::Fields m_generalFields;
    std::vector<settings::IspAccount> m_accounts;
    PhonePage::Fields m_phoneFields;
    std::vector<settings::FeeEntry> m_feeEntries;
    int m_feeListTwips[4] = {};
    bool m_feeListFitted = false;
    ReportPage* m_report;
    ChartPage* m_chart = nullptr;
    QMenu* m_mnuMenu = nullptr;
    QMenu* m_mnuDC = nullptr;
    HelpWindow* m_help = nullptr;
    QAction* m_startupItems[4];
    bool m_unloaded = false;
    bool m_refreshWaiting = false;
};

} // namespace ui
