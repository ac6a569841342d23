/*
 * Runs the main window: a strip of five tabs beside a stack of pages, with menus, shortcuts, help
 * and the searches started from the Cost page. Only the Cost page is built at once; settings for
 * the General and Phone pages are loaded into copies held here, and each page takes its copy over
 * when it is built. A search gathers its input through RefreshVar, and its end updates the chart
 * and starts a refresh if the watched store changed meanwhile. Closing the window stops the search
 * and saves the column widths.
 */
#include "ui/frmMain.h"

#include "Widgets.h"
#include "qtdesktop/FileWatcher.h"
#include "ui/ChartPage.h"
#include "ui/CostPage.h"
#include "ui/GeneralPage.h"
#include "ui/HelpTopics.h"
#include "ui/HelpWindow.h"
#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/PhonePage.h"
#include "ui/ReportPage.h"
#include "ui/UiDesktop.h"

#include "engine/DateText.h"
#include "qtdesktop/Accessible.h"
#include "qtdesktop/Help.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QWhatsThis>

#include <utility>

namespace ui {

namespace keys = settings::keys;

namespace {
// These are in twips and go through tw() before they reach Qt, which works in pixels.
constexpr int kPageLeft = 695, kPageTop = 120;
constexpr int kClientWidth = 9555, kClientHeight = 5535;
const char* const kTabCaptions[] = {"Cost", "General option", "Phone option", "Print report", "Chart"};
// Must stay the place of "Chart" in kTabCaptions, as the same index picks the tab, the page and
// the help topic.
constexpr int kChartPage = 4;

// Column widths are stored in twips, at 15 to the pixel: a column 80 pixels wide is stored as
// 1200.
int columnTwips(int pixels) {
    return pixels * 15;
}
} // namespace

frmMain::frmMain(MainContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_phoneFields(context.locale) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Dialmeter"));
    // CustomizeWindowHint turns off the default title bar buttons, so only those named here
    // appear: close and the "?" for context help, with no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(tw(kClientWidth), tw(kClientHeight));
    setCentralWidget(client);

    m_tabs = new MeasuredTabBar(client);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    m_tabs->setShape(QTabBar::RoundedWest);
    m_tabs->setFont(QFont(QStringLiteral("Verdana"), 8));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    // The tabs are added blank and captioned afterwards: adding a tab lays out the strip at once,
    // measuring every caption so far, while a caption set on a strip not shown yet waits for the
    // one layout of the first show.
    for (int index = 0; index < kPageCount; ++index)
        m_tabs->addTab(QString());
    for (int index = 0; index < kPageCount; ++index) {
        m_tabs->setTabText(index, QString::fromLatin1(kTabCaptions[index]));
        m_tabs->setTabToolTip(index, QString::fromLatin1(kTabCaptions[index]));
    }
    m_tabs->setGeometry(2, tw(kPageTop), tw(kPageLeft) - 4, tw(kClientHeight) - tw(kPageTop));
    // Five captions share the window's fixed height: where the strip's font comes out wider than
    // the design's (another family standing in for Verdana), it steps down until every tab shows.
    for (QFont font = m_tabs->font();
         m_tabs->sizeHint().height() > m_tabs->height() && font.pointSizeF() > 6;) {
        // Each pass changes the strip's size hint, which the loop's condition reads again. From 8
        // points it goes 7.5, 7 and so on, and stops at 6 even if the tabs still do not fit.
        font.setPointSizeF(font.pointSizeF() - 0.5);
        m_tabs->setFont(font);
    }
    qtdesktop::describeTabStrip(
        m_tabs, QStringLiteral("Pages"),
        QStringLiteral("Cost, General option, Phone option, Print report and Chart; Ctrl+Tab shows the "
                       "next page"));

    // The pages lie one on another at the same place; only the shown one is enabled.
    m_stack = new QStackedWidget(client);
    m_stack->setGeometry(tw(kPageLeft), tw(kPageTop), tw(8775), 345);
    // Built at once because the rest of the constructor and Form_Load use its buttons, list and
    // period.
    m_cost = new CostPage(context, m_stack);
    // The other pages are built when they are first shown; until then their places hold empty pages.
    m_report = nullptr;
    m_pages[0] = m_cost;
    // These empty pages stay in the stack for good. A real page is later built as a child of its
    // place, so the indexes, sizes and help topics set below remain valid.
    for (int index = 1; index < kPageCount; ++index)
        m_pages[index] = new QWidget(m_stack);
    for (int index = 0; index < kPageCount; ++index) {
        m_pages[index]->setObjectName(QStringLiteral("PicOptions"));
        m_pages[index]->setProperty("index", index);
        // Sized now, so that a page built before it is first shown gets its full size.
        m_pages[index]->resize(m_stack->size());
        // Keeps the controls of the other pages out of the Tab order and their shortcuts silent;
        // tbsOptions_Click moves the enabled state along with the shown page.
        m_pages[index]->setEnabled(index == 0);
        // The pages not shown stay hidden, so that they cost nothing until they are first shown.
        m_stack->addWidget(m_pages[index]);
    }
    // A click on the tab that is already current does not emit currentChanged, so it is handled
    // here, and clicking Print report again rebuilds the report. A click on another tab runs
    // tbsOptions_Click twice, once through currentChanged and once directly. The index is -1 when
    // the click hits no tab.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            runHandler(m_context.desktop, [this, index] {
                m_tabs->setCurrentIndex(index);
                tbsOptions_Click(index);
            });
    });
    // Page changes made by the keyboard or by the Ctrl+Tab shortcuts come this way.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            runHandler(m_context.desktop, [this, index] { tbsOptions_Click(index); });
    });
    connect(m_cost->cmdGo(), &QPushButton::clicked, this, &frmMain::cmdGo_Click);
    connect(m_cost->cmdShow(), &QPushButton::clicked, this, [this] {
        QPushButton* show = m_cost->cmdShow();
        // Opens the menu just right of the button, level with its top edge.
        periodMenu()->popup(show->mapToGlobal(QPoint(show->width() + tw(670) / 10, 0)));
    });
    // Slots run in the order they were connected, so searchFinished of this window comes before
    // the chart update and the waiting refresh connected further down.
    connect(m_cost, &CostPage::searchFinished, this, &frmMain::searchFinished);
    auto* storeWatcher =
        new qtdesktop::FileWatcher(context.storePath(), context.storeRefreshMilliseconds, this);
    connect(storeWatcher, &qtdesktop::FileWatcher::changed, this, &frmMain::storeChanged);
    connect(m_cost, &CostPage::searchFinished, this, [this] {
        // A chart page that is not built yet misses nothing: chartPage() fetches the last search
        // itself when it builds the page.
        if (m_chart != nullptr && m_cost->lastSearch())
            m_chart->showSearch(*m_cost->lastSearch());
        // The flag is cleared before storeChanged runs, because storeChanged may set it again;
        // clearing it afterwards would lose that request.
        if (std::exchange(m_refreshWaiting, false))
            storeChanged();
    });
    m_cost->cmdGo()->setDefault(true);
    // The mouse events of an item view arrive at its viewport, not at the view itself, so the
    // filter for the right-click menu has to sit there.
    m_cost->dailyCost()->viewport()->installEventFilter(this);
    addShortcuts();
    // F1 opens the help on the control's topic, else on the page's; in a dialog, on the dialog's.
    const int pageTopics[kPageCount] = {21, 26, 27, 22, 20};
    for (int index = 0; index < kPageCount; ++index) {
        m_pages[index]->setProperty("helpTopic", pageTopics[index]);
        m_tabs->setTabWhatsThis(index, helpTopicText(pageTopics[index]));
    }
    qtdesktop::giveHelp(this, 15);
    // The opener is kept outside the window and holds a pointer to it, which is why the destructor
    // takes it back.
    qtdesktop::setHelpOpener([this](QWidget* asking, int topic) { showHelp(topic, asking); });

    // The menus come first: Form_Load ticks one of the startup items, and its size hint has to
    // include the menu bar.
    buildMenus();
    Form_Load();
}

frmMain::~frmMain() {
    // Without this, a later request for help would call into a window that no longer exists.
    qtdesktop::setHelpOpener({});
    // The search is stopped while the pages still exist; Qt deletes the child widgets only after
    // this body has run.
    m_cost->stopSearch();
}

void frmMain::addShortcuts() {
    // Ctrl+Tab shows the next page, the last one wrapping to the first, whichever control of the
    // window has the focus; Ctrl+Shift+Tab the page before, the first wrapping to the last.
    auto* nextPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextPage, &QShortcut::activated, this, [this] {
        // With five tabs, index 4 is followed by 0. Setting the index emits currentChanged, so the
        // page changes along the same path as a click.
        int next = m_tabs->currentIndex() + 1 == m_tabs->count() ? 0 : m_tabs->currentIndex() + 1;
        m_tabs->setCurrentIndex(next);
    });
    // Shift turns Tab into Backtab; either may reach the window.
    for (Qt::Key key : {Qt::Key_Backtab, Qt::Key_Tab}) {
        auto* previousPage = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key), this);
        connect(previousPage, &QShortcut::activated, this, [this] {
            int current = m_tabs->currentIndex();
            m_tabs->setCurrentIndex(current == 0 ? m_tabs->count() - 1 : current - 1);
        });
    }
    // Enter presses the window's default button, Search. The keys belong to the button, so they
    // act only while it is shown and enabled: on the Cost page (or the Chart page, which borrows
    // it), and not during a search.
    QPushButton* go = m_cost->cmdGo();
    // Qt acts on a default button by itself only in dialogs, so a main window needs these
    // shortcuts. Return and the keypad's Enter are separate keys.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), go), &QShortcut::activated, go, &QPushButton::click);
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    QAction* exit = bar->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* startup = bar->addMenu(QStringLiteral("S&tartup"));
    startup->setObjectName(QStringLiteral("mnuStartup"));
    const std::pair<const char*, const char*> startItems[4] = {{"mnuTodayStart", "Today"},
                                                               {"mnuThisWeekStart", "This week"},
                                                               {"mnuCurMonthStart", "Current month"},
                                                               {"mnuAllStart", "All month"}};
    // Must run parallel to startItems and follow the enum's values, the item at index 0 having
    // value 1. Form_Load, checkedStartup and startupItem_Click all convert between the two by
    // adding or subtracting one.
    const search::StartupChoice choices[4] = {search::StartupChoice::Today, search::StartupChoice::ThisWeek,
                                              search::StartupChoice::CurrentMonth,
                                              search::StartupChoice::AllMonths};
    for (int index = 0; index < 4; ++index) {
        QAction* item = startup->addAction(QString::fromLatin1(startItems[index].second));
        item->setObjectName(QString::fromLatin1(startItems[index].first));
        item->setCheckable(true);
        search::StartupChoice choice = choices[index];
        connect(item, &QAction::triggered, this,
                guarded(m_context.desktop, [this, choice] { startupItem_Click(choice); }));
        m_startupItems[index] = item;
    }

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mneHelp"));
    QAction* contents = help->addAction(QStringLiteral("&Contents"));
    contents->setObjectName(QStringLiteral("mnuContents"));
    connect(contents, &QAction::triggered, this,
            guarded(m_context.desktop, this, &frmMain::mnuContents_Click));
    help->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));
    QAction* about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this,
            guarded(m_context.desktop, [this] { m_context.dialogs.showAbout(this, m_context); }));

    // Shift+F1, like the title bar's "?" button, asks what a control is.
    auto* whatsThis = new QAction(this);
    whatsThis->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    connect(whatsThis, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    // The action is in no menu, and an action's shortcut works only once the action belongs to a
    // widget.
    addAction(whatsThis);
}

// Adds an item whose handler is run through guarded, as the handlers of the fixed menus are. The
// object name is set apart from the caption, so the caption can change without affecting a lookup
// by name.
void frmMain::addItem(QMenu* menu, const char* name, const char* caption, void (frmMain::*handler)()) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, guarded(m_context.desktop, this, handler));
}

// The pop-up menus are built when first opened: until then the window has no use for them.
QMenu* frmMain::periodMenu() {
    // Built once and owned by the window; later calls return the same menu.
    if (m_mnuMenu == nullptr) {
        m_mnuMenu = new QMenu(QStringLiteral("menu"), this);
        m_mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
        addItem(m_mnuMenu, "mnuPreviousMonth", "Previous month", &frmMain::mnuPreviousMonth_Click);
        addItem(m_mnuMenu, "mnuCurentMonth", "Current month", &frmMain::mnuCurentMonth_Click);
        addItem(m_mnuMenu, "mnuAllMonths", "All Months", &frmMain::mnuAllMonths_Click);
        m_mnuMenu->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
        addItem(m_mnuMenu, "mnuToday", "Today", &frmMain::mnuToday_Click);
        addItem(m_mnuMenu, "mnuYesterday", "Yesterday", &frmMain::mnuYesterday_Click);
        addItem(m_mnuMenu, "mnuThisWeek", "This week", &frmMain::mnuThisWeek_Click);
    }
    return m_mnuMenu;
}

QMenu* frmMain::listMenu() {
    if (m_mnuDC == nullptr) {
        m_mnuDC = new QMenu(QStringLiteral("DC"), this);
        m_mnuDC->setObjectName(QStringLiteral("mnuDC"));
        addItem(m_mnuDC, "mnuFontSize", "Font", &frmMain::mnuFontSize_Click);
    }
    return m_mnuDC;
}

// Brings the window to its stored state. It fills the Cost page directly, but the General and
// Phone settings go into members, so that neither page has to be built at startup.
void frmMain::Form_Load() {
    settings::Settings& settings = m_context.settings;
    // Done before the centring below, which needs the final width and height.
    setFixedSize(sizeHint());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // The offset is added to the area's own origin, which is not 0 when a taskbar takes the
        // left or top edge. A window 640 wide in an area 1920 wide starts 640 from its left.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    search::StartupChoice startup = search::startupChoiceFromText(settings.text(keys::StartUp));
    for (QAction* item : m_startupItems)
        item->setChecked(false);
    // None has no menu item; without this test it would index the array at -1.
    if (startup != search::StartupChoice::None)
        m_startupItems[int(startup) - 1]->setChecked(true);

    // These copies serve until the page is built. From then on the page holds the current fields,
    // and the code that needs them asks the page first.
    GeneralPage::loadFields(m_context, m_generalFields);
    PhonePage::loadFields(m_context, m_phoneFields);
    m_accounts = settings.ispAccounts();
    m_feeEntries = settings.feeEntries();

    QTreeView* dailyCost = m_cost->dailyCost();
    // Remembers that no widths are stored, so that phonePage() sizes the columns to their contents
    // once the list exists. Otherwise it uses the widths read here, still in twips.
    m_feeListFitted = !anyStored(settings, keys::FeeListWidths);
    for (int column = 0; column < 4; ++column)
        m_feeListTwips[column] = settings.integer(keys::FeeListWidths[column]);

    QFont dcFont = dailyCost->font();
    std::string dcName = settings.text(keys::DCFontName);
    // With no stored name the list keeps the family it already has.
    if (!dcName.empty())
        dcFont.setFamily(QString::fromStdString(dcName));
    // Qt does not accept a point size of 0 or less, so a missing or damaged setting must not get
    // through.
    dcFont.setPointSize(std::max(1, settings.integer(keys::DCFontSize)));
    dailyCost->setFont(dcFont);
    // Until widths are stored, the columns are sized to show all of them in the list's own font.
    if (anyStored(settings, keys::DailyCostWidths)) {
        for (int column = 0; column < 8; ++column)
            dailyCost->setColumnWidth(column, tw(settings.integer(keys::DailyCostWidths[column])));
    } else {
        // The texts are samples to measure by: 28 December gives a date with two digits for both
        // day and month, and the others stand for a time and a long caption.
        fitColumns(dailyCost,
                   {qs(engine::formatShortDate(logformat::makeDate(2000, 12, 28), m_context.locale)),
                    QStringLiteral("00:00:00"), QStringLiteral("Connect Fee")});
    }
    // Black is the stored default, but a list without a chosen colour keeps the theme's text
    // colour, so that a dark theme does not show near-black text on dark grey.
    if (!settings.stored(keys::DCFontColor).empty()) {
        // The colour is one number with red in the lowest byte, then green, then blue: 255 is pure
        // red and 65280 pure green. mnuFontSize_Click writes it in the same order.
        int colour = settings.integer(keys::DCFontColor);
        QPalette palette = dailyCost->palette();
        palette.setColor(QPalette::Text, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        dailyCost->setPalette(palette);
    }

    logformat::Date today = m_context.clock.today();
    m_cost->setPeriod({today, today});
    // Only the Cost page needs this here; placePage does it for each of the others when it is
    // built.
    assignHelpTopics(m_cost);
}

// Tags the page's controls with their help topics by object name. It must run after the page has
// created its controls, since those added later would be left without a topic.
void frmMain::assignHelpTopics(QWidget* page) {
    // The topic of each control; the first ones answer "What's This?" with their topic's text, the
    // others with what they are and do.
    struct Topic {
        const char* control;
        int topic;
        bool topicText;
    };
    // The names have to equal the controls' object names exactly, odd spellings included; a name
    // that matches nothing is passed over silently.
    static const Topic topics[] = {{"txtModemlogDir", 1, true},
                                   {"txtConnectStr", 4, true},
                                   {"txtDisconnectStr", 5, true},
                                   {"txtDateFormat", 6, true},
                                   {"cmdHollyday", 7, true},
                                   {"lblTotal", 9, true},
                                   {"lblTotalHour", 10, true},
                                   {"txtDecNumber", 11, true},
                                   {"txtFreeTime", 12, true},
                                   {"txtMonthlyFee", 16, true},
                                   {"txtPhoneFreeTime", 17, true},
                                   {"txtCallRate", 18, true},
                                   {"cmdSpcDay", 19, true},
                                   {"ChartCost", 20, true},
                                   {"lblChartFigures", 20, false},
                                   {"DTFrom", 21, false},
                                   {"DTTo", 21, false},
                                   {"cmdGo", 21, false},
                                   {"cmdShow", 21, false},
                                   {"DailyCost", 21, false},
                                   {"lblTelponMonthly", 21, false},
                                   {"lblISPMonthly", 21, false},
                                   {"lblTelponUsage", 21, false},
                                   {"lblISPUsage", 21, false},
                                   {"ISPFee", 23, false},
                                   {"cmdISPFee", 23, false},
                                   {"cmdPreConnect", 13, false},
                                   {"cmdApply", 26, false},
                                   {"cmdCancel", 26, false},
                                   {"cmdBrowsedir", 1, false},
                                   {"cmdBudget", 24, false},
                                   {"Command1", 14, false},
                                   {"cmbCategory", 27, false},
                                   {"TimeFrom", 27, false},
                                   {"TimeTo", 27, false},
                                   {"chkChangeOption", 27, false},
                                   {"FeeList", 27, false},
                                   {"cmdAdd", 27, false},
                                   {"cmdEdit", 27, false},
                                   {"cmdDel", 27, false},
                                   {"cmdApply2", 27, false},
                                   {"cmdCancel2", 27, false},
                                   {"txtReport", 22, false},
                                   {"cmdSave", 22, false},
                                   {"cmdPrint", 22, false},
                                   {"cmdFont", 22, false}};
    // One walk over the page's controls, rather than a search of the whole window for each name.
    const QList<QWidget*> controls = page->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QString& name = control->objectName();
        if (name.isEmpty())
            continue;
        for (const Topic& topic : topics)
            if (name == QLatin1String(topic.control)) {
                control->setProperty("helpTopic", topic.topic);
                if (topic.topicText)
                    control->setWhatsThis(helpTopicText(topic.topic));
                // Lets eventFilter see the "What's This?" event of this control and open the help
                // window on the topic set above.
                control->installEventFilter(this);
                break;
            }
    }
    qtdesktop::explainControls(page);
}

// Makes the page at index the current one. It can be called again for the page already shown, so
// each step has to bear repeating.
void frmMain::tbsOptions_Click(int index) {
    for (int page = 0; page < kPageCount; ++page)
        m_pages[page]->setEnabled(page == index);
    // The period chooser goes with the page that shows it; on either, Enter searches.
    if (index == kChartPage)
        chartPage()->lendChooser(m_cost->periodChooser());
    else
        m_cost->reclaimChooser();
    // By now the period chooser is already on the page that is about to appear, and a chart page
    // shown for the first time has been built.
    m_stack->setCurrentIndex(index);
    // Elsewhere the Search button gives up its role as default.
    m_cost->cmdGo()->setDefault(index == 0 || index == kChartPage);
    // The General and Phone pages need only exist, but the report is rebuilt on each visit,
    // because its values come from the Cost page as it stands at that moment.
    if (index == 1)
        generalPage();
    else if (index == 2)
        phonePage();
    else if (index == 3)
        reportPage()->rebuild();
}

// Builds whatever pages are still to be built without showing them. Each getter returns the page
// it has, so a second call changes nothing.
void frmMain::buildPages() {
    generalPage();
    phonePage();
    reportPage();
    chartPage();
}

// A page built on its first use fills its place, is filled, shows with its place and gets its help
// topics.
template <class Page, class Fill> Page* frmMain::placePage(Page* page, const char* name, Fill fill) {
    page->setObjectName(QString::fromLatin1(name));
    // The places were given the stack's full size in the constructor, so this is right even if the
    // place has never been shown.
    page->setGeometry(page->parentWidget()->rect());
    // The caller's member is still null here, since it is assigned only when placePage returns. A
    // fill function must therefore use the page it is given; calling generalPage() or the like for
    // the same page would build it again without end.
    fill(*page);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    page->show();
    assignHelpTopics(page);
    return page;
}

// Returns the General page, building it on the first call. The page then starts from the fields
// and accounts held here, including changes RefreshVar made to them before the page existed.
GeneralPage* frmMain::generalPage() {
    if (m_general == nullptr)
        m_general =
            placePage(new GeneralPage(m_context, m_pages[1]), "GeneralPage", [this](GeneralPage& page) {
                page.restoreFields(m_generalFields);
                page.fillAccounts(m_accounts);
            });
    return m_general;
}

PhonePage* frmMain::phonePage() {
    if (m_phone == nullptr)
        m_phone = placePage(new PhonePage(m_context, m_pages[2]), "PhonePage", [this](PhonePage& page) {
            page.restoreFields(m_phoneFields);
            page.fillFeeList(m_feeEntries);
            // Fee list widths can only be applied here, because Form_Load runs before the list
            // exists.
            if (m_feeListFitted)
                fitColumns(page.feeList(), {QStringLiteral("Special Day"), QStringLiteral("00:00:00"),
                                            QStringLiteral("00:00:00")});
            else
                for (int column = 0; column < 4; ++column)
                    page.feeList()->setColumnWidth(column, tw(m_feeListTwips[column]));
        });
    return m_phone;
}

// The page is given a function rather than values, so it can ask for the current figures whenever
// it builds a report.
ReportPage* frmMain::reportPage() {
    if (m_report == nullptr)
        m_report = placePage(new ReportPage(
                                 m_context, [this] { return reportValues(); }, m_pages[3]),
                             "ReportPage", [](ReportPage& page) { page.loadFont(); });
    return m_report;
}

ChartPage* frmMain::chartPage() {
    if (m_chart == nullptr)
        m_chart =
            placePage(new ChartPage(m_context, m_pages[kChartPage]), "ChartPage", [this](ChartPage& page) {
                // Shows a search that ended before this page was built; later ones arrive through
                // the searchFinished connection in the constructor.
                if (m_cost->lastSearch())
                    page.showSearch(*m_cost->lastSearch());
            });
    return m_chart;
}

// Brings the General and Phone fields up to date, on the page if it is built and on the copy held
// here if not, and then has the search input read from the settings. An exception passes to the
// caller: cmdGo_Click turns it into a failed search, and storeChanged leaves it to runHandler.
search::SearchInput frmMain::RefreshVar() {
    if (m_general != nullptr)
        m_general->refreshFields();
    else
        GeneralPage::refreshFields(m_context, m_generalFields);
    if (m_phone != nullptr)
        m_phone->refreshMonthlyFee();
    else
        PhonePage::refreshMonthlyFee(m_context, m_phoneFields);
    search::SearchInput input = search::RefreshVar(m_context.settings, m_context.dllVersion);
    // With no accounts in the input, the list read earlier is left as it was.
    if (input.accountCount > 0) {
        if (m_general != nullptr)
            m_general->fillAccounts();
        else
            m_accounts = m_context.settings.ispAccounts();
    }
    return input;
}

void frmMain::cmdGo_Click() {
    // One search at a time: a request made while one is running is dropped, not queued.
    if (m_cost->searching())
        return;
    // A setting the search cannot read ends it here with its box, and the window goes on.
    search::SearchInput input;
    // This slot is connected without a guard, and Qt does not support exceptions leaving a slot,
    // so everything is caught here.
    try {
        input = RefreshVar();
    } catch (...) {
        // Has to be called inside the catch block, where the exception is still the current one.
        m_cost->failSearch(currentFailureMessage());
        return;
    }
    m_cost->startSearch(input);
}

// Repeats the last search when the watched store changes, so that the figures on screen follow it.
void frmMain::storeChanged() {
    if (m_cost->searching()) {
        // A single flag is enough: however many changes come during one search, they lead to one
        // refresh when it ends.
        m_refreshWaiting = true;
        return;
    }
    // Before the first search there is nothing to bring up to date, so the change is ignored.
    if (m_cost->searchedPeriod())
        runHandler(m_context.desktop, [this] { m_cost->refreshSearch(RefreshVar()); });
}

bool frmMain::searching() const {
    return m_cost->searching();
}

void frmMain::mnuToday_Click() {
    m_cost->setPeriod(search::todayPeriod(m_context.clock.today()));
}
void frmMain::mnuYesterday_Click() {
    m_cost->setPeriod(search::yesterdayPeriod(m_context.clock.today()));
}
void frmMain::mnuThisWeek_Click() {
    // The first day of the week comes from the locale, so the same date can give a different week
    // elsewhere.
    m_cost->setPeriod(search::thisWeekPeriod(m_context.clock.today(), m_context.locale.firstDayOfWeek));
}
void frmMain::mnuCurentMonth_Click() {
    m_cost->setPeriod(search::currentMonthPeriod(m_context.clock.today()));
}
void frmMain::mnuPreviousMonth_Click() {
    // Counts from the end of the period now chosen, not from today, so picking the item again goes
    // a further month back.
    m_cost->setPeriod(search::previousMonthPeriod(m_cost->period().to));
}
void frmMain::mnuAllMonths_Click() {
    // Finding the whole span takes the store's path and the date format it is read with. The
    // format comes from the General page if that is built, so an edit there counts, and otherwise
    // from the loaded copy.
    m_cost->setPeriod(search::allMonthsPeriod(
        m_context.clock.today(), m_context.storePath(),
        (m_general != nullptr ? m_general->dateFormat() : m_generalFields.dateFormat).toStdString()));
}

search::StartupChoice frmMain::checkedStartup() const {
    for (int index = 0; index < 4; ++index)
        if (m_startupItems[index]->isChecked())
            return search::StartupChoice(index + 1);
    return search::StartupChoice::None;
}

void frmMain::runStartupCommand() {
    // Goes through the same handlers as the period menu, so a startup choice and a menu pick give
    // the same dates. With nothing ticked the period stays as it is.
    switch (checkedStartup()) {
    case search::StartupChoice::Today:
        mnuToday_Click();
        break;
    case search::StartupChoice::ThisWeek:
        mnuThisWeek_Click();
        break;
    case search::StartupChoice::CurrentMonth:
        mnuCurentMonth_Click();
        break;
    case search::StartupChoice::AllMonths:
        mnuAllMonths_Click();
        break;
    case search::StartupChoice::None:
        break;
    }
}

// Makes the four checkable items act as one group. Qt has already toggled the clicked item, so
// choosing the ticked one again would clear it; setting all four ticks it once more.
void frmMain::startupItem_Click(search::StartupChoice choice) {
    for (int index = 0; index < 4; ++index)
        m_startupItems[index]->setChecked(index + 1 == int(choice));
    m_context.settings.write(keys::StartUp, search::startupChoiceText(choice));
}

// Collects what the report prints. The amounts are taken as text from the Cost page's labels, so
// the report shows the same figures as the screen.
engine::ReportValues frmMain::reportValues() const {
    search::Period period = m_cost->period();
    auto label = [this](const char* name) { return m_cost->labelText(name).toStdString(); };
    // The values are matched by position, so their order must follow the members of
    // engine::ReportValues. The last is held to 0 to 4 decimals: a stored 7 becomes 4.
    return {engine::formatShortDate(period.from, m_context.locale),
            engine::formatShortDate(period.to, m_context.locale),
            m_cost->lastCalls(),
            label("lblTotalHour"),
            label("lblTelponMonthly"),
            label("lblTelponUsage"),
            label("lblISPMonthly"),
            label("lblISPUsage"),
            label("lblTotal"),
            std::clamp(m_context.settings.integer(keys::DecNumber), 0, 4)};
}

void frmMain::mnuFontSize_Click() {
    QTreeView* dailyCost = m_cost->dailyCost();
    std::optional<QFont> font = m_context.desktop.chooseFont(this, dailyCost->font(), false);
    if (!font)
        return;
    // Nothing is stored or applied until both dialogs are accepted, so cancelling the colour drops
    // the chosen font too.
    std::optional<QColor> colour =
        m_context.desktop.chooseColor(this, dailyCost->palette().color(QPalette::Text));
    if (!colour)
        return;
    settings::Settings& settings = m_context.settings;
    settings.write(keys::DCFontName, font->family().toStdString());
    settings.write(keys::DCFontSize, QString::number(font->pointSizeF()).toStdString());
    // Packs the colour with red lowest, as Form_Load unpacks it: red 255, green 128 and blue 0
    // give 255 + 32768 = 33023.
    settings.write(keys::DCFontColor,
                   int64_t(colour->red() + 256 * colour->green() + 65536 * colour->blue()));
    // Only the family and size are taken over, since only they are stored. A bold or italic choice
    // would otherwise show now and be gone at the next start.
    QFont applied = dailyCost->font();
    applied.setFamily(font->family());
    applied.setPointSizeF(font->pointSizeF());
    dailyCost->setFont(applied);
    QPalette palette = dailyCost->palette();
    palette.setColor(QPalette::Text, *colour);
    dailyCost->setPalette(palette);
}

void frmMain::mnuContents_Click() {
    showHelp(0);
}

void frmMain::showHelp(int topic, QWidget* asking) {
    // A dialog that holds the input gets a help window of its own, which it does not block and
    // which closes with it.
    QWidget* modal = QApplication::activeModalWidget();
    // Covers a modal dialog that asks for help without being the active modal widget. The window
    // itself does not count as a dialog.
    if (modal == nullptr && asking != nullptr && asking != this && asking->isModal())
        modal = asking;
    if (modal != nullptr && modal != this) {
        // Each dialog has at most one help window, found again here on the next request. Searching
        // direct children only keeps a help window belonging to a dialog nested in this one from
        // being taken.
        auto* help = modal->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (help == nullptr)
            help = new HelpWindow(m_context.helpDirectory, modal);
        help->showTopic(topic);
        return;
    }
    // Created on the first request and owned by the window; later requests only change its topic.
    if (m_help == nullptr)
        m_help = new HelpWindow(m_context.helpDirectory, this);
    m_help->showTopic(topic);
}

void frmMain::closeEvent(QCloseEvent* event) {
    m_cost->stopSearch();
    // The window can be closed more than once, but the widths are saved the first time only.
    if (!m_unloaded) {
        m_unloaded = true;
        // A failure while saving is dealt with by runHandler, so the close event is still
        // accepted.
        runHandler(m_context.desktop, [this] { saveColumnWidths(); });
    }
    event->accept();
}

void frmMain::saveColumnWidths() {
    settings::Settings& settings = m_context.settings;
    QTreeView* dailyCost = m_cost->dailyCost();
    for (int column = 0; column < 8; ++column)
        writeChanged(settings, keys::DailyCostWidths[column],
                     std::to_string(columnTwips(dailyCost->columnWidth(column))));
    // Builds the Phone page if it was never opened, so that the widths come from a real list that
    // already has its stored or fitted columns.
    QTreeView* feeList = phonePage()->feeList();
    for (int column = 0; column < 4; ++column)
        writeChanged(settings, keys::FeeListWidths[column],
                     std::to_string(columnTwips(feeList->columnWidth(column))));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cost->dailyCost()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            listMenu()->popup(mouse->globalPosition().toPoint());
        // The event is passed on, so the list still gets its own mouse release.
        return false;
    }
    // "What's This?" on a control with a help topic opens the help window on that topic.
    if (event->type() == QEvent::WhatsThis) {
        // Only controls tagged by assignHelpTopics, and the pages, carry this property; for others
        // the event goes on to Qt's usual handling.
        QVariant topic = watched->property("helpTopic");
        if (!topic.isValid())
            return false;
        // As the pop-up text would, the answer ends the "What's This?" mode.
        QWhatsThis::leaveWhatsThisMode();
        showHelp(topic.toInt());
        // Marks the event as handled, so the control does not answer it as well.
        return true;
    }
    return false;
}

} // namespace ui
