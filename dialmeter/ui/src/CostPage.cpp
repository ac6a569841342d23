/*
 * Holds the date chooser, the totals and the list of calls, and runs the search that fills them.
 * startSearch clears the old results and starts a worker thread, whose notices return as queued
 * events on the page's own thread: rowsReady shows rows as they come, searchEnded joins the thread
 * and leads to finishSearch or failSearch. m_running identifies the current run, so notices from a
 * stopped one are dropped, and it is null whenever no worker is left to join. refreshSearch
 * repeats the last period and has the selection and scroll position put back afterwards.
 */
#include "ui/CostPage.h"

#include "Widgets.h"
#include "ui/DailyCostModel.h"
#include "ui/MainContext.h"
#include "ui/SearchRun.h"
#include "ui/UiDesktop.h"

#include "qtdesktop/Accessible.h"
#include "qtdesktop/Controls.h"
#include "winglue/RuntimeError.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

namespace ui {

namespace {
// The Julian day of 1 January 1970, where logformat::Date counts from 0. Day 31 becomes 2440619,
// which QDate shows as 1 February 1970; fromQDate subtracts the same number.
constexpr int kUnixEpochJulianDay = 2440588;
// How long rowsReady waits after showing one lot of rows before it calls takeRowsNotice for that
// run.
constexpr int kRowsEveryMilliseconds = 100;

QLabel* totalLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

// Expects a count of at least 1; finishSearch checks that before it calls.
std::string passedOverText(const search::PassedOverLines& passed) {
    std::string text = passed.count == 1 ? "1 line of the session store could not be read and was passed over"
                                         : std::to_string(passed.count) +
                                               " lines of the session store could not be read and were "
                                               "passed over";
    return text + " (first: line " + std::to_string(passed.firstLineNumber) + ").";
}
} // namespace

QDate toQDate(logformat::Date date) {
    return QDate::fromJulianDay(date.time_since_epoch().count() + kUnixEpochJulianDay);
}

logformat::Date fromQDate(const QDate& date) {
    return logformat::Date{logformat::Date::duration{date.toJulianDay() - kUnixEpochJulianDay}};
}

// The geometry is fixed. The date frame is 250 wide and the totals frame starts at 256, the same
// split as on ChartPage, so the date frame fits there too when it is lent. The object names given
// here are the keys by which clearTotals, labelText and finishSearch find the labels later, so a
// name must be changed in all those places together.
CostPage::CostPage(MainContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* frame2 = m_frame2 = new QGroupBox(QStringLiteral("Date"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(0, 0, 250, 122);
    QLabel* from = makeLabel(frame2, QStringLiteral("From"), {10, 24, 40, 22});
    QLabel* to = makeLabel(frame2, QStringLiteral("To"), {10, 54, 40, 22});
    m_dtFrom = new QDateEdit(frame2);
    m_dtFrom->setObjectName(QStringLiteral("DTFrom"));
    m_dtFrom->setToolTip(QStringLiteral("Date From"));
    m_dtFrom->setGeometry(50, 22, 150, 24);
    m_dtTo = new QDateEdit(frame2);
    m_dtTo->setObjectName(QStringLiteral("DTTo"));
    m_dtTo->setToolTip(QStringLiteral("Date To"));
    m_dtTo->setGeometry(50, 52, 150, 24);
    for (QDateEdit* picker : {m_dtFrom, m_dtTo})
        qtdesktop::setUpDatePicker(picker, QString::fromStdString(m_context.locale.shortDateFormat));
    from->setBuddy(m_dtFrom);
    to->setBuddy(m_dtTo);
    qtdesktop::describe(m_dtFrom, QStringLiteral("Date from"), QStringLiteral("First day of the search"));
    qtdesktop::describe(m_dtTo, QStringLiteral("Date to"), QStringLiteral("Last day of the search"));
    m_cmdGo = makeButton(frame2, QStringLiteral("Search"), "cmdGo", {10, 86, 110, 26});
    m_cmdShow = makeButton(frame2, QStringLiteral("&Show  >"), "cmdShow", {128, 86, 110, 26});
    qtdesktop::describe(m_cmdGo, QStringLiteral("Search"),
                        QStringLiteral("Lists the calls from Date from to Date to with their costs"));
    qtdesktop::describe(m_cmdShow, QStringLiteral("Show periods"),
                        QStringLiteral("Chooses a period: previous month, current month, all months, today, "
                                       "yesterday or this week"));

    m_frame1 = new QGroupBox(QStringLiteral("Online Cost"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(256, 0, 329, 122);
    // The totals stand in a fixed grid of three columns and five rows, like every other control of
    // the window: placed once, with no layout to measure the labels again at each show.
    constexpr int kColumnX[3] = {11, 115, 220}, kColumnWidth[3] = {98, 99, 98};
    constexpr int kRowY[5] = {24, 42, 60, 79, 97}, kRowHeight[5] = {16, 16, 17, 16, 16};
    auto cell = [&](int row, int column, int columnSpan = 1) {
        // A span ends at the right edge of its last column. For row 3, column 1, span 2 the edge
        // is 220 + 98 = 318, so the cell starts at x = 115 and is 203 wide, taking in the gap
        // between the two columns.
        int right = kColumnX[column + columnSpan - 1] + kColumnWidth[column + columnSpan - 1];
        return QRect(kColumnX[column], kRowY[row], right - kColumnX[column], kRowHeight[row]);
    };
    // The column heads keep their own size, centred in their cells.
    auto head = [&](const QString& text, int column) {
        auto* label = new QLabel(text, m_frame1);
        QRect box = cell(0, column);
        QSize size = label->sizeHint().boundedTo(box.size());
        label->setGeometry(box.x() + (box.width() - size.width()) / 2,
                           box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
    };
    // A total is named by its row and column captions, so that a screen reader says what the
    // figure is, and reads the figure as its value and text.
    auto total = [&](const char* name, int row, int column, const QString& accessibleName,
                     const QString& description, int columnSpan = 1) {
        QLabel* label = totalLabel(m_frame1, name);
        label->setGeometry(cell(row, column, columnSpan));
        qtdesktop::describeFigure(label, accessibleName, description);
        return label;
    };
    head(QStringLiteral("Phone"), 1);
    head(QStringLiteral("ISP"), 2);
    QLabel* monthly = makeLabel(m_frame1, QStringLiteral("Monthly"), cell(1, 0));
    monthly->setBuddy(total("lblTelponMonthly", 1, 1, QStringLiteral("Phone monthly"),
                            QStringLiteral("Monthly fees of the phone company in the period")));
    total("lblISPMonthly", 1, 2, QStringLiteral("ISP monthly"),
          QStringLiteral("Monthly fees of the Internet providers in the period"));
    QLabel* usage = makeLabel(m_frame1, QStringLiteral("Usage"), cell(2, 0));
    usage->setBuddy(total("lblTelponUsage", 2, 1, QStringLiteral("Phone usage"),
                          QStringLiteral("Cost of the calls at the phone tariff")));
    total("lblISPUsage", 2, 2, QStringLiteral("ISP usage"),
          QStringLiteral("Cost of the connected time at the providers' charges"));
    QLabel* totalCaption = makeLabel(m_frame1, QStringLiteral("TOTAL"), cell(3, 0));
    totalCaption->setBuddy(total("lblTotal", 3, 1, QStringLiteral("Total"),
                                 QStringLiteral("All the costs of the period together"), 2));
    QLabel* hourCaption = makeLabel(m_frame1, QStringLiteral("TOTAL HOUR"), cell(4, 0));
    QLabel* totalHour = total("lblTotalHour", 4, 1, QStringLiteral("Total hour"),
                              QStringLiteral("Time connected in the period, hours:minutes:seconds"), 2);
    totalHour->setText(QStringLiteral("00:00:00"));
    hourCaption->setBuddy(totalHour);

    m_model = new DailyCostModel(this);
    m_dailyCost = new QTreeView(this);
    m_dailyCost->setObjectName(QStringLiteral("DailyCost"));
    m_dailyCost->setRootIsDecorated(false);
    // Lets the view take the height of one row for all of them instead of measuring each, which
    // matters for a long list that is laid out again while a search runs.
    m_dailyCost->setUniformRowHeights(true);
    m_dailyCost->setAlternatingRowColors(false);
    m_dailyCost->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dailyCost->setModel(m_model);
    m_dailyCost->header()->setStretchLastSection(false);
    // A click on a header sorts by that column; a third click gives back the order of the store.
    m_dailyCost->header()->setSortIndicatorClearable(true);
    // Set before sorting is enabled, because setSortingEnabled sorts at once by the indicator's
    // column. With -1 the list starts in the order of the store.
    m_dailyCost->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_dailyCost->setSortingEnabled(true);
    m_dailyCost->setGeometry(0, 128, 585, 217);
    qtdesktop::describe(
        m_dailyCost, QStringLiteral("Daily cost list"),
        QStringLiteral("The calls of the period: date, start time, duration, account, speed, "
                       "phone cost, ISP cost and total. A right click chooses the list's font"));

    // A sibling of the list, not part of its layout; setBusy gives it the list's geometry and
    // shows it in the list's place.
    m_layar = new QLabel(this);
    m_layar->setObjectName(QStringLiteral("Layar"));
    m_layar->setAlignment(Qt::AlignCenter);
    qtdesktop::describe(m_layar, QStringLiteral("Search progress"),
                        QStringLiteral("Shown while a search runs"));
    m_layar->hide();
}

// The way back from ChartPage::lendChooser. Nothing happens when the frame is already here;
// otherwise the change of parent hides it, so it must be shown again.
void CostPage::reclaimChooser() {
    if (m_frame2->parent() == this)
        return;
    m_frame2->setParent(this);
    m_frame2->move(0, 0);
    m_frame2->show();
}

CostPage::~CostPage() {
    // The worker's callbacks use this page, and destroying a std::thread that is still joinable
    // ends the program, so the thread must be joined before the members go.
    stopSearch();
}

// Reads the pickers through their pointers, so it works also while the date frame stands on
// another page.
search::Period CostPage::period() const {
    return {fromQDate(m_dtFrom->date()), fromQDate(m_dtTo->date())};
}

void CostPage::setPeriod(const search::Period& period) {
    m_dtFrom->setDate(toQDate(period.from));
    m_dtTo->setDate(toQDate(period.to));
}

// Counts only a finished search: startSearch drops m_last, so the answer is 0 while a search runs
// and after one that failed.
int64_t CostPage::lastCalls() const {
    return m_last ? m_last->calls() : 0;
}

// An unknown name gives an empty string rather than a failure.
QString CostPage::labelText(const char* name) const {
    auto* label = findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Swaps the list for the progress label and back, and disables the date controls meanwhile.
// Disabling them only keeps the user out; calls from code are turned away by the m_running checks
// in startSearch and refreshSearch.
void CostPage::setBusy(bool busy) {
    if (busy) {
        m_layar->setGeometry(m_dailyCost->geometry());
        m_layar->setText(QStringLiteral("   Wait while in progress..."));
        m_layar->show();
        m_layar->raise();
        m_dailyCost->hide();
    } else {
        m_dailyCost->show();
        m_layar->clear();
        m_layar->hide();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{m_dtFrom, m_dtTo, m_cmdShow, m_cmdGo})
        control->setEnabled(!busy);
}

void CostPage::clearTotals() {
    // The result of findChild is used without a null check, so these names must match the ones
    // given in the constructor.
    for (const char* name :
         {"lblTotalHour", "lblTelponMonthly", "lblTelponUsage", "lblISPUsage", "lblISPMonthly", "lblTotal"})
        findChild<QLabel*>(QString::fromLatin1(name))->clear();
}

void CostPage::startSearch(const search::SearchInput& input) {
    startSearch(input, period());
}

// Does nothing while a search runs, and then emits no searchFinished for the ignored call.
// Otherwise the call ends in finishSearch or failSearch, unless stopSearch cuts it short.
void CostPage::startSearch(const search::SearchInput& input, const search::Period& period) {
    if (m_running)
        return;
    setBusy(true);
    clearTotals();
    m_model->clear();
    m_last.reset();
    // Remembered before the search is built, so that a later refresh can repeat this period even
    // when the search fails, and whatever the date pickers show by then.
    m_searched = period;
    std::unique_ptr<search::PeriodSearch> made;
    try {
        // An exception here ends the search before a thread exists: m_running is still null, and
        // failSearch brings the controls back.
        made = std::make_unique<search::PeriodSearch>(m_context.settings, input, m_context.storePath(),
                                                      period, m_context.locale);
    } catch (...) {
        failSearch(currentFailureMessage());
        return;
    }
    // Shared by the page, the model, the worker and the queued notices, so the run stays alive
    // until the last of them lets go of it.
    m_running = std::make_shared<SearchRun>(std::move(made));
    m_model->beginSearch(m_running);
    // The worker's notices come back as events of this page; a search stopped meanwhile ignores them.
    m_worker =
        std::thread([this, run = m_running, column = m_model->sortColumn(), order = m_model->sortOrder()] {
            // Sort column and order were copied into the lambda on the page's thread, so the
            // worker need not ask the model for them. Both callbacks only post an event: widgets
            // and model may be touched on the page's thread alone. Assigning to m_worker is
            // allowed because the previous thread was joined before m_running became null;
            // assigning over a joinable thread would end the program.
            run->work(
                column, order,
                [this, run] {
                    QMetaObject::invokeMethod(
                        this, [this, run] { rowsReady(run); }, Qt::QueuedConnection);
                },
                [this, run] {
                    QMetaObject::invokeMethod(
                        this, [this, run] { searchEnded(run); }, Qt::QueuedConnection);
                });
        });
}

// Uses the period last searched, not the pickers, which the user may have changed since. Does
// nothing before the first search or while one runs.
void CostPage::refreshSearch(const search::SearchInput& input) {
    if (m_running || !m_searched)
        return;
    // Must come before startSearch, which clears the model and with it the selection. The filled
    // m_keep also tells finishSearch that this was a refresh.
    keepPlace();
    startSearch(input, *m_searched);
}

// Notes rows by their marks instead of their numbers, since the new search may put the same call
// in another row or no longer have it.
void CostPage::keepPlace() {
    ListPlace place;
    QItemSelectionModel* selection = m_dailyCost->selectionModel();
    for (const QModelIndex& row : selection->selectedRows())
        place.selected.push_back(m_model->markOf(row.row()));
    if (QModelIndex current = selection->currentIndex(); current.isValid())
        place.current = m_model->markOf(current.row());
    place.vertical = m_dailyCost->verticalScrollBar()->value();
    place.horizontal = m_dailyCost->horizontalScrollBar()->value();
    m_keep = std::move(place);
}

// Needs a filled m_keep, which finishSearch checks. It is emptied at once, so that the next search
// counts as the user's own. Rows whose mark is no longer found (rowOf below 0) are left out.
void CostPage::restorePlace() {
    ListPlace place = std::move(*m_keep);
    m_keep.reset();
    // The current row is set with NoUpdate, so that it does not become selected by itself; the
    // selected rows are then added one by one.
    QItemSelectionModel* selection = m_dailyCost->selectionModel();
    if (place.current)
        if (int row = m_model->rowOf(*place.current); row >= 0)
            selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    for (const DailyCostModel::RowMark& mark : place.selected)
        if (int row = m_model->rowOf(mark); row >= 0)
            selection->select(m_model->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The list has just been shown again: lay it out, so that its scroll bars know their ranges.
    m_dailyCost->doItemsLayout();
    // Scrolling comes last, as setting the current row may scroll the list too. If the list has
    // become shorter, Qt limits the value to the new range.
    m_dailyCost->verticalScrollBar()->setValue(place.vertical);
    m_dailyCost->horizontalScrollBar()->setValue(place.horizontal);
}

// Sets the cancel flag first and then blocks until the worker has returned; without the flag the
// wait could last for the whole search. Notices already queued no longer match the reset m_running
// and are ignored. Calling it with no search running is harmless.
void CostPage::stopSearch() {
    if (m_running)
        m_running->cancelled = true;
    if (m_worker.joinable())
        m_worker.join();
    m_running.reset();
}

void CostPage::rowsReady(const std::shared_ptr<SearchRun>& run) {
    // A queued notice can arrive after its run was stopped or replaced, and must not put old rows
    // in the list.
    if (run != m_running)
        return;
    m_model->showRows(run->finalRows);
    // Each new lot of rows lays the whole list out again: the next lot comes a moment later, so
    // that the window spends its time on the user rather than on the list.
    QTimer::singleShot(kRowsEveryMilliseconds, this, [run] { run->takeRowsNotice(); });
}

void CostPage::searchEnded(const std::shared_ptr<SearchRun>& run) {
    // This check also protects the join below: stopSearch has already joined the thread of a
    // stopped run, and joining twice throws.
    if (run != m_running)
        return;
    // Done before either way out resets m_running, so that the next startSearch finds m_worker
    // free.
    m_worker.join();
    if (run->failure) {
        // Rows shown before the failure are taken away, so that a partial list does not pass for a
        // result.
        m_model->clear();
        failSearch(errorNumberMessage(run->failure->number, run->failure->description));
        return;
    }
    finishSearch();
}

void CostPage::finishSearch() {
    // The list keeps the rows; the page keeps the search for its totals.
    m_last = std::shared_ptr<search::PeriodSearch>(m_running, m_running->search.get());
    // Does not free the search: m_last points at it but shares ownership of the whole SearchRun.
    m_running.reset();
    const search::SearchTotals& totals = m_last->totals();
    auto set = [this](const char* name, const std::string& text) {
        qtdesktop::setFigureText(findChild<QLabel*>(QString::fromLatin1(name)), QString::fromStdString(text));
    };
    set("lblTotalHour", totals.totalHour);
    set("lblTelponMonthly", totals.telponMonthly);
    set("lblTelponUsage", totals.telponUsage);
    set("lblISPMonthly", totals.ispMonthly);
    set("lblISPUsage", totals.ispUsage);
    set("lblTotal", totals.total);
    // The model has to be finished before the list is shown again and before restorePlace looks up
    // rows by their marks.
    m_model->endSearch();
    setBusy(false);
    // A refresh follows the store while the user looks on: what the user's own search said, it
    // does not say again in a box that takes the focus.
    const bool refresh = m_keep.has_value();
    // The flag was read beforehand because restorePlace empties m_keep.
    if (refresh)
        restorePlace();
    // What the search passed over or priced without a provider account, in one box.
    std::string notice =
        m_last->passedOver().count > 0 ? passedOverText(m_last->passedOver()) : std::string();
    // When both notices apply, the one about unknown accounts follows on a new line; when only one
    // applies, it stands without a leading line break.
    if (std::string unknown = search::unknownAccountsText(m_last->unknownAccounts(), m_context.locale);
        !unknown.empty())
        notice += (notice.empty() ? "" : "\r\n") + unknown;
    if (!notice.empty() && !refresh)
        m_context.desktop.messageBox(infoMessage(notice));
    // Sent last, when m_running is null and the controls are enabled, so a receiver can start the
    // next search straight away.
    emit searchFinished();
}

// The common end of a search that could not be built or that failed in the worker. Unlike a notice
// in finishSearch, the message appears for a refresh too.
void CostPage::failSearch(const winglue::Message& message) {
    m_running.reset();
    // Without this, the user's next search would count as a refresh: it would restore an outdated
    // place and keep its notices to itself.
    m_keep.reset();
    setBusy(false);
    m_context.desktop.messageBox(message);
    emit searchFinished();
}

} // namespace ui
