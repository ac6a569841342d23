/*
 * Drives the main window as a user would, with keys, clicks and typed text, and checks the
 * widgets, the settings written and the boxes shown. The tests write settings and a session store
 * first, open the window, and start a search that runs on after the call that began it, so results
 * are read once it has ended. The page order matters throughout: 0 is the Cost page with the list
 * and period, 1 the general options, 3 the report. The list keeps one model for its lifetime,
 * which several tests rely on when they hold a pointer to it across searches.
 */
#include "support/UiFixture.h"

#include "ui/DailyCostModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace uitest {
namespace {

using winglue::MsgIcon;

// A month of the usual modem log (kSettings): two calls on 12 and 13 September 2000, one line
// that cannot be read.
const std::vector<std::string> kStore = {
    "09-12-2000 09:11:05.12 - Dialing.-HomeNet",
    "09-12-2000 09:11:40.57 - Connection established at 33600bps.",
    "09-12-2000 10:01:12.03 - Hanging up the modem.",
    "garbage",
    "09-13-2000 20:31:00.12 - Dialing.-HomeNet",
    "09-13-2000 20:31:31.57 - Connection established at 115200bps.",
    "09-13-2000 21:41:59.03 - Hanging up the modem.",
};

// The name has to be that of a label in the window, since the result of the lookup is used
// unchecked.
QString labelText(ui::frmMain& window, const char* name) {
    return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Opens the window on no settings at all: texts are empty, numbers are 0, no start-up item is
// checked and both dates are the clock's day, 13 September 2000.
TEST_F(UiFixture, EmptySettingsFileLoadsEmptyBoxesDefaultsAndToday) {
    ui::frmMain& w = openWindow();
    for (const char* name : {"txtModemlogDir", "txtConnectStr", "txtDisconnectStr", "txtDateFormat"})
        EXPECT_EQ(find<QLineEdit>(name)->text(), QString()) << name;
    for (const char* name : {"txtDecNumber", "txtFreeTime", "txtPhoneFreeTime"})
        EXPECT_EQ(find<QLineEdit>(name)->text(), QStringLiteral("0")) << name;
    EXPECT_EQ(find<QTreeWidget>("ISPFee")->topLevelItemCount(), 0);
    EXPECT_EQ(find<QTreeWidget>("FeeList")->topLevelItemCount(), 0);
    EXPECT_EQ(find<QTreeView>("DailyCost")->font().pointSize(), 8);
    EXPECT_EQ(find<QTreeView>("DailyCost")->palette().color(QPalette::Text), QColor(Qt::black));
    QFont report = find<QPlainTextEdit>("txtReport")->font();
    EXPECT_EQ(report.pointSize(), 8);
    EXPECT_FALSE(report.bold());
    EXPECT_FALSE(report.italic());
    for (const char* name : {"mnuTodayStart", "mnuThisWeekStart", "mnuCurMonthStart", "mnuAllStart"})
        EXPECT_FALSE(w.findChild<QAction*>(QString::fromLatin1(name))->isChecked()) << name;
    EXPECT_EQ(find<QDateEdit>("DTFrom")->date(), QDate(2000, 9, 13));
    EXPECT_EQ(find<QDateEdit>("DTTo")->date(), QDate(2000, 9, 13));
    // Filling the decimals box writes it back with the formats it implies.
    EXPECT_EQ(stored("General", "DecNumber"), "0");
    // With no decimals the format still ends in its point.
    EXPECT_EQ(stored("General", "FormatNumber"), "#,##0.");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dialmeter"));
    EXPECT_EQ(w.centralWidget()->size(), QSize(637, 369));
}

// Amounts are cut to whole numbers for display, not rounded: 12.50 shows as 12 and 2.75 as 2.
TEST_F(UiFixture, LoadingShowsWholeAmountsStoredWidthsAndTheStartupItem) {
    writeSettings("[General]\nISPFeeIdx=2\nStartUp=ThisWeek\n[ISP1]\nAcc=HomeNet\nMonthly=12.50\nCharges=3\n"
                  "[ISP2]\nAcc=Office\nMonthly=0\nCharges=2.75\n[Windows]\nDC2=1500.7\nFL1=3000\n");
    ui::frmMain& w = openWindow();
    auto* accounts = find<QTreeWidget>("ISPFee");
    ASSERT_EQ(accounts->topLevelItemCount(), 2);
    EXPECT_EQ(accounts->topLevelItem(0)->text(1), QStringLiteral("12"));
    EXPECT_EQ(accounts->topLevelItem(1)->text(2), QStringLiteral("2"));
    // Stored widths hold 15 units per pixel and their keys count from 1. DC2 is therefore column
    // 1, and 1500.7 / 15 gives 100 whole pixels; FL1 is column 0, with 3000 / 15 = 200.
    EXPECT_EQ(find<QTreeView>("DailyCost")->columnWidth(1), 100);
    EXPECT_EQ(find<QTreeWidget>("FeeList")->columnWidth(0), 200);
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("mnuThisWeekStart"))->isChecked());
    EXPECT_EQ(w.checkedStartup(), search::StartupChoice::ThisWeek);
}

TEST_F(UiFixture, CtrlTabWrapsAndOnlyTheShownPageIsInPlaceAndEnabled) {
    openWindow();
    auto* tabs = find<QTabBar>("tbsOptions");
    // Starts from page 0; the step from 4 to 0 is the wrap.
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int next : expected) {
        // The keys go to the same control at each step, whichever page is shown, so the switching
        // must not depend on that control being visible.
        QTest::keyClick(find<QLineEdit>("txtConnectStr"), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->currentIndex(), next);
        for (int index = 0; index < 5; ++index) {
            EXPECT_EQ(page(index)->isEnabled(), index == next);
            EXPECT_EQ(page(index)->isVisible(), index == next);
        }
        // The page shown is moved to a fixed place in the window's central area.
        EXPECT_EQ(page(next)->mapTo(window->centralWidget(), QPoint()), QPoint(46, 8));
    }
    // Goes on from page 1, where the loop above ended, and wraps the other way from 0 to 4.
    // Shift+Tab reaches a widget as Key_Backtab, so that is the key sent.
    for (int previous : {0, 4, 3}) {
        QTest::keyClick(find<QLineEdit>("txtConnectStr"), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(tabs->currentIndex(), previous);
    }
}

// Tab leaves the editable report for the page's buttons instead of writing a tab into it, and
// Shift+Tab comes back.
TEST_F(UiFixture, TabLeavesTheReportForItsButtons) {
    // Builds the pages at once, so that the report and its buttons exist before the focus is moved
    // among them.
    openWindow().buildPages();
    auto* report = find<QPlainTextEdit>("txtReport");
    showPageOf(report);
    ASSERT_TRUE(report->isVisible());
    report->setFocus();
    const QString before = report->toPlainText();
    QTest::keyClick(report, Qt::Key_Tab);
    EXPECT_EQ(report->toPlainText(), before);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, report);
    // Which of the three buttons comes next is left open; leaving the report for one of them is
    // what counts.
    EXPECT_TRUE(next->objectName() == QLatin1String("cmdSave") ||
                next->objectName() == QLatin1String("cmdPrint") ||
                next->objectName() == QLatin1String("cmdFont"))
        << next->objectName().toStdString();
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), report);
}

// Ctrl+Tab shows the next page from whatever control has the focus, text fields included; Enter on
// the Cost page searches from any of its controls; while a modal box is up, both keys are the box's.
TEST_F(UiFixture, KeysWorkFromEveryControlButNotUnderAModalBox) {
    writeSettings(kSettings);
    writeStore(kStore);
    ui::frmMain& w = openWindow();
    // The list of controls below comes from the children a page already has, so the pages have to
    // be built first.
    w.buildPages();
    auto* tabs = find<QTabBar>("tbsOptions");
    // Lists the controls of a page that Tab can reach. One with a focus proxy is left out, because
    // it passes the focus on to another widget.
    auto focusable = [this](int index) {
        QList<QWidget*> controls;
        for (QWidget* control : page(index)->findChildren<QWidget*>())
            if ((control->focusPolicy() & Qt::TabFocus) && control->focusProxy() == nullptr)
                controls << control;
        return controls;
    };
    for (int index = 0; index < 5; ++index) {
        tabs->setCurrentIndex(index);
        const QList<QWidget*> controls = focusable(index);
        ASSERT_FALSE(controls.isEmpty()) << index;
        for (QWidget* control : controls) {
            // The key sent to the control before has moved to the next page, so the page is set
            // again for each control.
            tabs->setCurrentIndex(index);
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
            // The remainder makes page 4 lead back to page 0.
            EXPECT_EQ(tabs->currentIndex(), (index + 1) % 5) << control->objectName().toStdString();
        }
    }
    tabs->setCurrentIndex(0);
    for (QWidget* control : focusable(0)) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_TRUE(w.searching()) << control->objectName().toStdString();
        // A search still running would make the next control's check succeed whether or not its
        // own key did anything.
        testsupport::waitUntil([&w] { return !w.searching(); }, "the search to end");
    }

    QMessageBox box(QMessageBox::Information, QStringLiteral("Dialmeter"), QStringLiteral("Up"),
                    QMessageBox::Ok, &w);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    // The keys below need the box to be the active window, since the Return key is sent to the
    // widget that has the focus.
    testsupport::waitUntil([&box] { return QApplication::activeWindow() == &box; }, "the box to be active");
    QTest::keyClick(&box, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Return presses the box's OK button: the box closes and the Cost page behind it, still shown,
    // starts no search.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(w.searching());
    EXPECT_FALSE(box.isVisible());
}

// All five tabs show whole in the window's fixed height, without scroll buttons.
TEST_F(UiFixture, EveryTabFitsTheStrip) {
    openWindow();
    auto* tabs = find<QTabBar>("tbsOptions");
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_LE(tabs->sizeHint().height(), tabs->height());
    EXPECT_LE(tabs->tabRect(4).bottom(), tabs->height());
}

// The option tabs keep the sizes of their captions: a renamed tab, a new font and a new shape must
// each be measured again rather than keep the size measured before.
TEST_F(UiFixture, OptionTabsMeasureACaptionAgainWhenItsTextFontOrShapeChanges) {
    openWindow();
    auto* tabs = find<QTabBar>("tbsOptions");
    QCoreApplication::processEvents();
    // The captions run along the height of these tabs, so a longer text makes a taller tab.
    const int general = tabs->tabRect(1).height();
    EXPECT_GT(general, tabs->tabRect(0).height()); // "General option" is longer than "Cost"

    tabs->setTabText(1, QStringLiteral("General option, longer"));
    const int renamed = tabs->tabRect(1).height();
    EXPECT_GT(renamed, general);

    QFont larger = tabs->font();
    larger.setPointSize(larger.pointSize() * 2);
    tabs->setFont(larger);
    EXPECT_GT(tabs->tabRect(1).height(), renamed);

    // With the tabs along the top the caption runs across, so the long text now makes the tab
    // wider than it is high.
    tabs->setShape(QTabBar::RoundedNorth);
    EXPECT_GT(tabs->tabRect(1).width(), tabs->tabRect(1).height());
}

TEST_F(UiFixture, ShowAndARightClickOnTheListOpenTheirMenusWhoseItemsWork) {
    ui::frmMain& w = openWindow();
    // The click returns while the menu is still open, so the menu must be shown without a loop of
    // its own that waits for a choice.
    QTest::mouseClick(find<QPushButton>("cmdShow"), Qt::LeftButton);
    auto* period = w.findChild<QMenu*>(QStringLiteral("mnuMenu"));
    ASSERT_NE(period, nullptr);
    EXPECT_TRUE(period->isVisible());
    QStringList items;
    // Writes each item as name and text, with "-" for a separator, so one comparison covers names,
    // captions and order.
    for (QAction* item : period->actions())
        items << item->objectName() + QLatin1Char(':') +
                     (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, (QStringList{"mnuPreviousMonth:Previous month", "mnuCurentMonth:Current month",
                                  "mnuAllMonths:All Months", "mnuSep1:-", "mnuToday:Today",
                                  "mnuYesterday:Yesterday", "mnuThisWeek:This week"}));
    period->findChild<QAction*>(QStringLiteral("mnuYesterday"))->trigger();
    // Triggering the action from code does not close the menu, which would otherwise stay open
    // over the list for the next click.
    period->hide();
    // The clock shows 13 September, so yesterday is the 12th, and it becomes both ends of the
    // period.
    EXPECT_EQ(find<QDateEdit>("DTFrom")->date(), QDate(2000, 9, 12));
    EXPECT_EQ(find<QDateEdit>("DTTo")->date(), QDate(2000, 9, 12));

    // A scrolling view gets its mouse events through the viewport, so the click goes there.
    QTest::mouseClick(find<QTreeView>("DailyCost")->viewport(), Qt::RightButton);
    auto* list = w.findChild<QMenu*>(QStringLiteral("mnuDC"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->actions().size(), 1);
    EXPECT_EQ(list->actions()[0]->objectName(), QStringLiteral("mnuFontSize"));
    EXPECT_EQ(list->actions()[0]->text(), QStringLiteral("Font"));
    list->hide();
}

// A date typed into a picker replaces the one shown wherever its cursor stood, and the calendar
// drops down from the keyboard.
TEST_F(UiFixture, DatePickersTakeATypedDateAndOpenTheirCalendarFromTheKeyboard) {
    openWindow();
    auto* picker = find<QDateEdit>("DTFrom");
    auto* text = picker->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // The cursor is tried at the start, inside the day of "9/13/2000" and at the end.
    for (int cursor : {0, 3, int(text->text().size())}) {
        picker->setDate(QDate(2000, 9, 13));
        // Taking the focus away and giving it back makes each round start as a fresh visit to the
        // picker.
        picker->clearFocus();
        picker->setFocus();
        // Without a selection the typed text cannot replace the old date merely by overwriting
        // selected text.
        text->deselect();
        text->setCursorPosition(cursor);
        QTest::keyClicks(picker, QStringLiteral("3/15/2001"));
        EXPECT_EQ(picker->date(), QDate(2001, 3, 15)) << "cursor at " << cursor;
    }
    for (auto [key, modifiers] : {std::pair{Qt::Key_F4, Qt::KeyboardModifiers()},
                                  std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        const QDate before = picker->date();
        QTest::keyClick(picker, key, modifiers);
        QWidget* calendar = picker->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible()) << key;
        // Down by itself steps the date in a date box, so opening the calendar with Alt+Down must
        // not change it as well.
        EXPECT_EQ(picker->date(), before);
        // The calendar sits in a pop-up window of its own; hiding that window closes it before the
        // next key is tried.
        calendar->window()->hide();
    }
}

TEST_F(UiFixture, EnterSearchesOnlyOnTheCostPage) {
    writeSettings(kSettings);
    writeStore(kStore);
    ui::frmMain& w = openWindow();
    // The period starts on today's date, the 13th, so its beginning is moved back to take in the
    // call of the 12th.
    find<QDateEdit>("DTFrom")->setDate(QDate(2000, 9, 1));
    find<QTabBar>("tbsOptions")->setCurrentIndex(1);
    QTest::keyClick(find<QLineEdit>("txtConnectStr"), Qt::Key_Return);
    EXPECT_FALSE(w.searching());
    find<QTabBar>("tbsOptions")->setCurrentIndex(0);
    QTest::keyClick(find<QDateEdit>("DTTo"), Qt::Key_Return);
    // The search goes on after the key event has returned, which is why the disabled button and
    // the waiting text can be seen here.
    EXPECT_TRUE(w.searching());
    EXPECT_FALSE(find<QPushButton>("cmdGo")->isEnabled());
    EXPECT_EQ(labelText(w, "Layar"), QStringLiteral("   Wait while in progress..."));
    testsupport::waitUntil([&w] { return !w.searching(); }, "the search to end");
    EXPECT_TRUE(find<QPushButton>("cmdGo")->isEnabled());
    EXPECT_TRUE(find<QTreeView>("DailyCost")->isVisible());
}

TEST_F(UiFixture, SearchFillsTheListAndTotalsAndSaysOnceWhatItPassedOver) {
    writeSettings(kSettings);
    writeStore(kStore);
    ui::frmMain& w = openWindow();
    find<QDateEdit>("DTFrom")->setDate(QDate(2000, 9, 1));
    // The list's model keeps its contract while the search fills it, and announces its rows.
    QAbstractItemModel* model = find<QTreeView>("DailyCost")->model();
    // The tester ends the run at the first breach of the model's rules, so it has to be attached
    // before the search changes any rows, as do the two spies.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    search();
    ASSERT_EQ(find<QTreeView>("DailyCost")->model(), model);
    EXPECT_GT(inserted.count() + reset.count(), 0);
    // Each of the two calls comes with a "Connect Fee" row before it, so the calls are rows 1 and
    // 3.
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->headerData(7, Qt::Horizontal).toString(), QStringLiteral("T O T A L"));
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("Connect Fee"));
    EXPECT_EQ(model->index(3, 4).data().toString(), QStringLiteral("115,200"));
    // From 20:31:31 to 21:41:59, with the fractions of a second dropped from both times.
    EXPECT_EQ(model->index(3, 2).data().toString(), QStringLiteral("01:10:28"));
    EXPECT_EQ(model->index(3, 7).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    // 00:49:32 and 01:10:28 add up to exactly two hours; the fee rows add no time.
    EXPECT_EQ(labelText(w, "lblTotalHour"), QStringLiteral("02:00:00"));
    EXPECT_FALSE(labelText(w, "lblTotal").isEmpty());
    ASSERT_EQ(desktop.messages().size(), 1u);
    EXPECT_EQ(desktop.messages()[0].title, "Dialmeter");
    EXPECT_EQ(desktop.messages()[0].icon, MsgIcon::Information);
    // The bad line is the fourth of the store, counted from 1.
    EXPECT_EQ(desktop.messages()[0].text,
              "1 line of the session store could not be read and was passed over (first: line 4).");
}

TEST_F(UiFixture, SortRoleGivesTheValuesBehindTheCells) {
    writeSettings(kSettings);
    writeStore(kStore);
    openWindow();
    find<QDateEdit>("DTFrom")->setDate(QDate(2000, 9, 1));
    search();
    QAbstractItemModel* model = find<QTreeView>("DailyCost")->model();
    ASSERT_EQ(model->rowCount(), 4);
    // Asks for the value that sorting compares, not for the text the cell shows.
    auto sortValue = [model](int row, int column) {
        return model->index(row, column).data(ui::DailyCostModel::SortRole);
    };
    // Lengths and speeds as numbers, so "01:10:28" sorts after "00:49:32" and 115,200 after 33,600
    // whatever their texts; the fee row's length cell sorts apart from every length.
    EXPECT_EQ(sortValue(3, 2).toLongLong(), 4228);
    // Compared as texts, "115,200" would come before "33,600".
    EXPECT_GT(sortValue(3, 4).toLongLong(), sortValue(1, 4).toLongLong());
    EXPECT_EQ(sortValue(3, 4).toLongLong(), 115200);
    // A negative value puts the fee rows below a call of any length, even one of 0 seconds.
    EXPECT_LT(sortValue(0, 2).toLongLong(), 0);
    EXPECT_LT(sortValue(1, 0).toLongLong(), sortValue(3, 0).toLongLong());
    EXPECT_EQ(sortValue(1, 3).toString(), QStringLiteral("HomeNet"));
    EXPECT_GT(sortValue(3, 7).toLongLong(), 0);
    EXPECT_FALSE(sortValue(0, 4).isValid()); // a fee row has no speed
}

// Clicks on a header sort the list by that column's values, ascending then descending, and a third
// click gives back the store's order; rows of equal value keep the store's order, the selected call
// stays selected, and the next search comes sorted the same way.
TEST_F(UiFixture, HeaderClicksSortTheListByTheColumnsValues) {
    writeSettings(kSettings);
    writeStore(kStore);
    openWindow();
    find<QDateEdit>("DTFrom")->setDate(QDate(2000, 9, 1));
    search();
    auto* view = find<QTreeView>("DailyCost");
    QAbstractItemModel* model = view->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), 4);
    // Joins the texts of a column from top to bottom, so the order of the rows can be compared in
    // one step.
    auto column = [model](int c) {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, c).data().toString();
        return texts.join(QLatin1Char('|'));
    };
    // Clicks 5 pixels inside the section's left edge. The position is taken in the viewport, so it
    // also holds when the header is scrolled.
    auto clickHeader = [view](int section) {
        QHeaderView* header = view->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    const QString storeOrder = column(2);
    EXPECT_EQ(storeOrder, QStringLiteral("Connect Fee|00:49:32|Connect Fee|01:10:28"));
    view->setCurrentIndex(model->index(1, 0)); // the call of 49 minutes

    clickHeader(2); // lengths as numbers, the fee rows apart from every length
    EXPECT_EQ(column(2), QStringLiteral("Connect Fee|Connect Fee|00:49:32|01:10:28"));
    EXPECT_EQ(column(0), QStringLiteral("9/12/2000|9/13/2000|9/12/2000|9/13/2000"));
    // The call selected in row 1 is now below both fee rows, and the selection has moved with it.
    EXPECT_EQ(view->currentIndex().row(), 2);
    clickHeader(2);
    EXPECT_EQ(column(2), QStringLiteral("01:10:28|00:49:32|Connect Fee|Connect Fee"));
    // The two fee rows have equal values and stay with the 12th before the 13th. Simply reversing
    // the ascending order would swap them.
    EXPECT_EQ(column(0), QStringLiteral("9/13/2000|9/12/2000|9/12/2000|9/13/2000"));
    EXPECT_EQ(view->currentIndex().row(), 1);
    search();
    // The search fills the list anew, and the descending order from the second click still
    // applies.
    EXPECT_EQ(column(2), QStringLiteral("01:10:28|00:49:32|Connect Fee|Connect Fee"));
    clickHeader(2);
    EXPECT_EQ(column(2), storeOrder);
    clickHeader(4); // speeds as numbers: 33,600 before 115,200
    // The fee rows have no speed; they come first and show as empty texts before the two calls.
    EXPECT_EQ(column(4), QStringLiteral("||33,600|115,200"));
}

// Runs the model without a window or a search. Clearing a model that has no rows must also keep to
// the rules the tester checks, and the headings must still be there afterwards.
TEST(DailyCostModelTest, PassesTheModelTesterEmptyAndAfterASearch) {
    ui::DailyCostModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 8);
    model.clear();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
}

TEST_F(UiFixture, ReportPageIsRebuiltNotAppended) {
    writeSettings(kSettings);
    writeStore(kStore);
    openWindow();
    find<QDateEdit>("DTFrom")->setDate(QDate(2000, 9, 1));
    search();
    auto* tabs = find<QTabBar>("tbsOptions");
    // Page 3 holds the report, which is written when the page is shown.
    tabs->setCurrentIndex(3);
    QString first = find<QPlainTextEdit>("txtReport")->toPlainText();
    // The list has four rows, but the report counts the two calls and not their fee rows.
    EXPECT_TRUE(first.contains(QStringLiteral("Total call: 2"))) << first.toStdString();
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(3);
    // A report added to the old text would hold everything twice after the second visit.
    EXPECT_EQ(find<QPlainTextEdit>("txtReport")->toPlainText(), first);
}

// The rules themselves are table-tested with the settings; here each box hands its changes to
// its rule and stores what the rule leaves.
TEST_F(UiFixture, NumberBoxesFollowTheirRulesAndWriteTheirKeys) {
    writeSettings("[General]\nDecNumber=2\nFreeTime=60\nPhoneMonthly=15\n[Phone]\nFreeTime=30\n");
    openWindow();
    // The rows run in order on one window, so each starts from what the one before left. The last
    // shows this: "12a" is refused with a beep and the box returns to the 0 that the empty text
    // had set.
    const struct {
        const char* box;
        QString text;
        QString shown;
        const char* section;
        const char* key;
        std::string written;
        int beeps;
    } cases[] = {
        {"txtDecNumber", "x", "2", "General", "DecNumber", "2", 1},
        {"txtFreeTime", "20000", "0", "General", "FreeTime", "0", 0},
        {"txtPhoneFreeTime", "", "30", "Phone", "FreeTime", "30", 1},
        {"txtMonthlyFee", "", "0", "General", "PhoneMonthly", "0", 0},
        {"txtMonthlyFee", "12a", "0", "General", "PhoneMonthly", "0", 1},
    };
    for (const auto& c : cases) {
        // The desktop's beep count keeps growing, so each row is judged by the difference.
        int beepsBefore = desktop.beeps();
        find<QLineEdit>(c.box)->setText(c.text);
        EXPECT_EQ(find<QLineEdit>(c.box)->text(), c.shown) << c.box << " " << c.text.toStdString();
        EXPECT_EQ(stored(c.section, c.key), c.written) << c.box << " " << c.text.toStdString();
        EXPECT_EQ(desktop.beeps() - beepsBefore, c.beeps) << c.box << " " << c.text.toStdString();
    }
}

// The boxes' rules must apply to the stored values at loading, even if no page has been opened
// yet.
TEST_F(UiFixture, LoadingSettlesStoredValuesBeforeThePagesAreBuilt) {
    writeSettings("[General]\nDecNumber=7\nFreeTime=20000\nPhoneMonthly=12a\n");
    openWindow();
    // The settings are read before a box is looked up, so the values cannot owe their correction
    // to a page built by this test. Seven decimals become the highest allowed, 4.
    EXPECT_EQ(stored("General", "DecNumber"), "4");
    EXPECT_EQ(stored("General", "FormatNumber"), "#,##0.####");
    EXPECT_EQ(stored("General", "FreeTime"), "0");
    EXPECT_EQ(stored("General", "PhoneMonthly"), "0"); // no number: refused, and nothing to put back
    // The beep belongs to "12a"; the two numbers out of range are corrected silently.
    EXPECT_EQ(desktop.beeps(), 1);
    EXPECT_EQ(find<QLineEdit>("txtDecNumber")->text(), QStringLiteral("4"));
    EXPECT_EQ(find<QLineEdit>("txtMonthlyFee")->text(), QStringLiteral("0"));
}

TEST_F(UiFixture, DecimalsWriteTheNumberFormats) {
    openWindow();
    // Each entry gives the typed text, then the long and the short format. Each decimal adds one
    // "#" after the point, and 7 is held to 4 of them.
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"0", {"#,##0.", "#0."}}, {"2", {"#,##0.##", "#0.##"}}, {"7", {"#,##0.####", "#0.####"}}};
    for (const auto& [typed, formats] : cases) {
        typeInto("txtDecNumber", QString::fromLatin1(typed));
        EXPECT_EQ(stored("General", "FormatNumber"), formats.first) << typed;
        EXPECT_EQ(stored("General", "ShortNumber"), formats.second) << typed;
    }
    // The last case left the box at 4, so one press of the down button gives 3, and the formats
    // have to follow it as they follow typing.
    window->findChild<QWidget*>(QStringLiteral("upDecNumber"))
        ->findChild<QToolButton*>(QStringLiteral("down"))
        ->click();
    EXPECT_EQ(find<QLineEdit>("txtDecNumber")->text(), QStringLiteral("3"));
    EXPECT_EQ(stored("General", "FormatNumber"), "#,##0.###");
}

} // namespace
} // namespace uitest
