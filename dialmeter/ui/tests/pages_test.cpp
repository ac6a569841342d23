/*
 * Drives the main window's pages with clicks and key presses, then checks the settings text, the
 * widgets, and what `desktop` and `dialogs` recorded. A test that needs existing data calls
 * writeSettings before openWindow, so that the window loads it. Answers are placed in `desktop`
 * before the click that asks for them; one left unset acts as a cancel in the browse, save and
 * print tests. stored() reads one key, while settingsText() serves to prove that a section is gone
 * or that nothing changed.
 */
#include "support/UiFixture.h"

#include "ui/ReportPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>
#include <QTreeWidget>

namespace uitest {
namespace {

using winglue::MsgIcon;

// Sets the current item and the selection separately, so that a handler finds the same row
// whichever of the two it reads. Clearing first keeps rows selected earlier out of the next
// action.
void selectRow(QTreeWidget* list, int row) {
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

// Deletes the middle one of three accounts: [ISP3] must move down to [ISP2] and leave no section
// behind, as ISPFeeIdx drops from 3 to 2. The amounts are compared as text, so 12.50 must keep its
// last zero and 3.25 its fraction.
TEST_F(UiFixture, DeletingAnAccountRenumbersTheSectionsAndKeepsFractions) {
    writeSettings(
        "[General]\nISPFeeIdx=3\n[ISP1]\nAcc=A\nMonthly=12.50\nCharges=1\n[ISP2]\nAcc=B\nMonthly=2\n"
        "Charges=2\n[ISP3]\nAcc=C\nMonthly=3\nCharges=3.25\n");
    openWindow();
    auto* accounts = find<QTreeWidget>("ISPFee");
    selectRow(accounts, 1);
    showPageOf(accounts);
    QTest::keyClick(accounts, Qt::Key_Delete);
    EXPECT_EQ(accounts->topLevelItemCount(), 2);
    EXPECT_EQ(stored("General", "ISPFeeIdx"), "2");
    EXPECT_EQ(stored("ISP1", "Acc"), "A");
    EXPECT_EQ(stored("ISP1", "Monthly"), "12.50");
    EXPECT_EQ(stored("ISP2", "Acc"), "C");
    EXPECT_EQ(stored("ISP2", "Charges"), "3.25");
    EXPECT_EQ(settingsText().find("[ISP3]"), std::string::npos);
}

TEST_F(UiFixture, DeleteInAnEmptyAccountListChangesNothing) {
    openWindow();
    // Taken after openWindow, so that anything written on opening does not count as a change made
    // by the key.
    std::string before = settingsText();
    QTest::keyClick(find<QTreeWidget>("ISPFee"), Qt::Key_Delete);
    EXPECT_EQ(settingsText(), before);
}

TEST_F(UiFixture, AccountButtonsOpenTheDialogsWithTheSelectedRow) {
    writeSettings("[General]\nISPFeeIdx=1\n[ISP1]\nAcc=HomeNet\nMonthly=12.50\nCharges=3\n");
    openWindow();
    window->buildPages();
    // Both buttons share one object name, so they are told apart by position: index 0 adds and
    // index 1 edits.
    QList<QPushButton*> buttons = window->findChildren<QPushButton*>(QStringLiteral("cmdISPFee"));
    ASSERT_EQ(buttons.size(), 2);
    showPageOf(buttons[0]);
    // Plays the part of a user who completes the dialog: the account goes into the settings during
    // the click, and the list must show two rows once click() returns.
    dialogs.onAddAccount = [this] { settings.addIspAccount({"Office", "5", "2"}); };
    buttons[0]->click();
    EXPECT_EQ(find<QTreeWidget>("ISPFee")->topLevelItemCount(), 2);
    selectRow(find<QTreeWidget>("ISPFee"), 0);
    buttons[1]->click();
    selectRow(find<QTreeWidget>("ISPFee"), 1);
    buttons[1]->click();
    click("cmdPreConnect");
    // The entries stand in click order, and accounts are numbered from 1, so row 0 appears as #1.
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"add account", "edit account #1 HomeNet 12 3",
                                                       "edit account #2 Office 5 2", "dial option"}));
}

// Makes the same edit twice: Cancel must put the stored text back in the box, Apply must write it.
// DisconnectString is not edited and must come through Apply unchanged.
TEST_F(UiFixture, LogStringsAreWrittenOnApplyAndRestoredOnCancel) {
    writeSettings("[ISP]\nConnectString=CONNECT\nDisconnectString=NO CARRIER\nDateFormat=dd-mm-yyyy\n");
    openWindow();
    find<QLineEdit>("txtConnectStr")->setText(QStringLiteral("Connected"));
    click("cmdCancel");
    EXPECT_EQ(find<QLineEdit>("txtConnectStr")->text(), QStringLiteral("CONNECT"));
    EXPECT_EQ(stored("ISP", "ConnectString"), "CONNECT");
    find<QLineEdit>("txtConnectStr")->setText(QStringLiteral("Connected"));
    find<QLineEdit>("txtDateFormat")->setText(QString());
    click("cmdApply");
    EXPECT_EQ(stored("ISP", "ConnectString"), "Connected");
    EXPECT_EQ(stored("ISP", "DisconnectString"), "NO CARRIER");
    EXPECT_EQ(stored("ISP", "DateFormat"), "");
}

TEST_F(UiFixture, BrowseWritesTheChosenLogAndKeepsThePathOnCancel) {
    writeSettings("[General]\nLogFile=/old/modem.log\n");
    openWindow();
    click("cmdBrowsedir");
    EXPECT_EQ(find<QLineEdit>("txtModemlogDir")->text(), QStringLiteral("/old/modem.log"));
    desktop.chooserAnswer = "/var/log/ppp.log";
    click("cmdBrowsedir");
    EXPECT_EQ(find<QLineEdit>("txtModemlogDir")->text(), QStringLiteral("/var/log/ppp.log"));
    EXPECT_EQ(stored("General", "LogFile"), "/var/log/ppp.log");
    EXPECT_EQ(desktop.chooserPrompts, (std::vector<std::string>{"Select modem name:", "Select modem name:"}));
    // The chooser is handed the log in use each time, to list and select.
    EXPECT_EQ(desktop.chooserCurrent, (std::vector<std::string>{"/old/modem.log", "/old/modem.log"}));
}

class PhonePageTest : public UiFixture {
protected:
    // Flips the check box rather than setting it, so a second call locks the panel again; the
    // locking test relies on this. Pending events are processed so that their effects have arrived
    // before the caller goes on.
    void unlock() {
        showPageOf(find<QCheckBox>("chkChangeOption"));
        find<QCheckBox>("chkChangeOption")->click();
        QCoreApplication::processEvents();
    }
    void add(const char* category, QTime from, QTime to, const char* fee) {
        find<QComboBox>("cmbCategory")->setCurrentText(QString::fromLatin1(category));
        find<QTimeEdit>("TimeFrom")->setTime(from);
        find<QTimeEdit>("TimeTo")->setTime(to);
        find<QLineEdit>("txtCallRate")->setText(QString::fromLatin1(fee));
        click("cmdAdd");
    }
};

// Checks the panel locked, unlocked and locked again. Its height follows the enabled state, from
// 67 to 194 and back.
TEST_F(PhonePageTest, LockedPanelDisablesAddAndEditButNotDelete) {
    openWindow();
    showPageOf(find<QWidget>("FeeList"));
    EXPECT_FALSE(find<QPushButton>("cmdAdd")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmdEdit")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("cmdDel")->isEnabled());
    EXPECT_FALSE(find<QWidget>("PicPhoneFee")->isEnabled());
    EXPECT_EQ(find<QWidget>("PicPhoneFee")->height(), 67);
    unlock();
    EXPECT_TRUE(find<QPushButton>("cmdAdd")->isEnabled());
    EXPECT_EQ(find<QWidget>("PicPhoneFee")->height(), 194);
    unlock();
    EXPECT_FALSE(find<QPushButton>("cmdEdit")->isEnabled());
    EXPECT_EQ(find<QWidget>("PicPhoneFee")->height(), 67);
}

TEST_F(PhonePageTest, AddThreeDeleteTheSecondRenumbersTheSections) {
    openWindow();
    unlock();
    add("Default", QTime(8, 0), QTime(17, 59, 59), "0.002");
    // Equal start and end times are accepted, and so is the range below that passes midnight, from
    // 22:00 to 06:00; neither may be refused or swapped.
    add("Sunday", QTime(0, 0), QTime(0, 0), "0.001");
    add("Holiday", QTime(22, 0), QTime(6, 0), "0.0005");
    EXPECT_EQ(find<QLineEdit>("txtCallRate")->text(), QString());
    add("", QTime(1, 0), QTime(2, 0), "1"); // no category: nothing happens
    EXPECT_EQ(stored("General", "PhoCoIndex"), "3");
    EXPECT_EQ(stored("3", "TF"), "22:00:00");
    EXPECT_EQ(stored("3", "TT"), "06:00:00");
    auto* list = find<QTreeWidget>("FeeList");
    // Row 1 is section [2]. Once it is deleted, Holiday moves from [3] to [2] with its fee of
    // 0.0005, and [3] must be gone.
    selectRow(list, 1);
    click("cmdDel");
    EXPECT_EQ(stored("General", "PhoCoIndex"), "2");
    EXPECT_EQ(stored("1", "Name"), "Default");
    EXPECT_EQ(stored("2", "Name"), "Holiday");
    EXPECT_EQ(stored("2", "Cost"), "0.0005");
    EXPECT_EQ(settingsText().find("[3]"), std::string::npos);
    // Delete acts on every selected row, so both remaining sections go in one click and the count
    // falls to 0 without a message.
    list->selectAll();
    click("cmdDel");
    EXPECT_EQ(stored("General", "PhoCoIndex"), "0");
    EXPECT_EQ(settingsText().find("[1]"), std::string::npos);
    EXPECT_TRUE(desktop.messages().empty());
}

TEST_F(PhonePageTest, EditApplyRewritesTheRowAndCancelKeepsIt) {
    writeSettings(
        "[General]\nPhoCoIndex=2\n[Phone]\nFreeTime=30\n[1]\nName=Default\nTF=08:00:00\nTT=17:59:59\n"
        "Cost=0.002\n[2]\nName=Sunday\nTF=00:00:00\nTT=00:00:00\nCost=0.001\n");
    openWindow();
    unlock();
    auto* list = find<QTreeWidget>("FeeList");
    selectRow(list, 1);
    click("cmdEdit");
    // The add and edit panels trade places by position: during an edit picAdd stands at x = -1333,
    // beyond the left edge, and Cancel brings it back to 335.
    EXPECT_EQ(find<QWidget>("picEdit")->x(), 391);
    EXPECT_EQ(find<QWidget>("picAdd")->x(), -1333);
    EXPECT_EQ(find<QLineEdit>("txtCallRate")->text(), QStringLiteral("0.001"));
    click("cmdCancel2");
    EXPECT_EQ(stored("2", "Cost"), "0.001");
    EXPECT_EQ(stored("Phone", "FreeTime"), "30");
    EXPECT_EQ(find<QWidget>("picAdd")->x(), 335);
    selectRow(list, 1);
    click("cmdEdit");
    find<QLineEdit>("txtCallRate")->setText(QStringLiteral("0.003"));
    find<QComboBox>("cmbCategory")->setCurrentText(QStringLiteral("Holiday"));
    click("cmdApply2");
    EXPECT_EQ(stored("2", "Name"), "Holiday");
    EXPECT_EQ(stored("2", "Cost"), "0.003");
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("0.003"));
    EXPECT_EQ(stored("1", "Cost"), "0.002");
}

TEST_F(PhonePageTest, EditOrDeleteWithoutACurrentRowSaysTheBoxIsEmpty) {
    writeSettings("[General]\nPhoCoIndex=1\n[1]\nName=Default\nTF=08:00:00\nTT=17:59:59\nCost=0.002\n");
    openWindow();
    unlock();
    // The list still holds one row here; taking away the current item is what brings up the
    // messages, so the handlers go by the current item and not by the row count.
    find<QTreeWidget>("FeeList")->setCurrentItem(nullptr);
    click("cmdEdit");
    click("cmdDel");
    ASSERT_EQ(desktop.messages().size(), 2u);
    EXPECT_EQ(desktop.messages()[0],
              (winglue::Message{"Dialmeter", "Box is empty, nothing to edit.", MsgIcon::Information}));
    EXPECT_EQ(desktop.messages()[1],
              (winglue::Message{"Dialmeter", "Box is empty, nothing to delete.", MsgIcon::Information}));
}

TEST_F(PhonePageTest, UsageFeeRefusesLettersAndTheDialogButtonsOpenTheirDialogs) {
    openWindow();
    unlock();
    find<QLineEdit>("txtCallRate")->setText(QStringLiteral("0.5"));
    QTest::keyClicks(find<QLineEdit>("txtCallRate"), QStringLiteral("a"));
    EXPECT_EQ(find<QLineEdit>("txtCallRate")->text(), QStringLiteral("0.5"));
    EXPECT_EQ(desktop.beeps(), 1);
    click("cmdHollyday");
    click("cmdSpcDay");
    click("Command1");
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"holidays", "special days", "advanced"}));
}

class ReportPageTest : public UiFixture {
protected:
    void SetUp() override {
        openWindow();
        search();
        find<QTabBar>("tbsOptions")->setCurrentIndex(3);
    }
};

TEST_F(ReportPageTest, SaveCancelledWritesNothingAndAnExistingFileIsAskedAbout) {
    QString target = dir.filePath(QStringLiteral("report.txt"));
    // With no saveAnswer the dialog counts as cancelled. The request is still recorded, which lets
    // its title and suggested name be checked.
    click("cmdSave");
    ASSERT_EQ(desktop.saveRequests.size(), 1u);
    EXPECT_EQ(desktop.saveRequests[0].title, QStringLiteral("Save Report As"));
    EXPECT_EQ(desktop.saveRequests[0].fileName, QStringLiteral("Untitled.txt"));
    EXPECT_FALSE(QFile::exists(target));

    desktop.saveAnswer = target;
    click("cmdSave");
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(desktop.messages().empty());

    // Puts a file with known content where the report would go, so that an overwrite despite the
    // answer No would show in the bytes read back.
    QFile::remove(target);
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();
    desktop.recorder.answers = {winglue::MsgResult::No};
    click("cmdSave");
    ASSERT_EQ(desktop.messages().size(), 1u);
    EXPECT_EQ(desktop.messages()[0].title, "Save Report As");
    EXPECT_EQ(desktop.messages()[0].text, "report.txt already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(desktop.messages()[0].buttons, winglue::MsgButtons::YesNo);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old report"));
}

TEST_F(ReportPageTest, PrintingThreeCopiesMakesOneDocumentHoldingTheReportThreeTimes) {
    click("cmdPrint"); // cancelled: nothing printed
    QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    EXPECT_FALSE(QFile::exists(pdf));
    desktop.printFile = pdf;
    desktop.printCopies = 3;
    click("cmdPrint");
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Looks for the page object's type followed by a line end or a space, so that the page tree's
    // entry, /Type /Pages, is not counted. A page per copy would give 3 here instead of 1.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1)
        << "the three copies fit one page";
    EXPECT_EQ(ui::printedText(QStringLiteral("R"), 3), QStringLiteral("R\nR\nR\n"));
}

// The printed report keeps the report's fixed-pitch font, so that its columns line up on paper.
TEST_F(ReportPageTest, PrintingUsesTheReportsFont) {
    // Without this font another would be substituted in the PDF, and the name check below would
    // fail for a reason unrelated to printing.
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")))
        GTEST_SKIP() << "the font DejaVu Sans Mono is not installed";
    desktop.fontAnswer = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
    click("cmdFont");
    QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    desktop.printFile = pdf;
    click("cmdPrint");
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    QByteArray bytes = printed.readAll();
    // The PDF names the font without spaces. DejaVuSansMono itself begins with DejaVuSans, so the
    // proportional font is looked for with the character that would end its name: a hyphen, line
    // break or space.
    EXPECT_TRUE(bytes.contains("DejaVuSansMono"));
    EXPECT_FALSE(bytes.contains("DejaVuSans-") || bytes.contains("DejaVuSans\n") ||
                 bytes.contains("DejaVuSans "));
}

// Takes two separate fonts through storing and reloading, size 10 bold for the report and size 12
// for the call list, to show that neither overwrites the other.
TEST_F(ReportPageTest, FontsAreStoredWhenChosenAndRestoredAtTheNextStart) {
    QFont fixed(QStringLiteral("DejaVu Sans Mono"), 10);
    fixed.setBold(true);
    desktop.fontAnswer = fixed;
    click("cmdFont");
    ASSERT_EQ(desktop.fontRequests.size(), 1u);
    EXPECT_TRUE(desktop.fontRequests[0].fixedPitchOnly);
    EXPECT_EQ(stored("Windows", "RptFontName"), "DejaVu Sans Mono");
    EXPECT_EQ(stored("Windows", "RptFontSize"), "10");
    EXPECT_EQ(stored("Windows", "RptFontBold"), "True");
    EXPECT_EQ(stored("Windows", "RptFontItalic"), "False");

    desktop.fontAnswer = QFont(QStringLiteral("DejaVu Sans"), 12);
    desktop.colorAnswer = QColor(255, 0, 0);
    window->mnuFontSize_Click();
    // Colours are stored as one number with red in the lowest byte, so pure red is 255 and not 255
    // * 65536.
    EXPECT_EQ(stored("Windows", "DCFontColor"), "255");
    EXPECT_EQ(stored("Windows", "DCFontSize"), "12");
    EXPECT_EQ(find<QTreeView>("DailyCost")->palette().color(QPalette::Text), QColor(255, 0, 0));

    closeWindow();
    openWindow();
    QFont report = find<QPlainTextEdit>("txtReport")->font();
    EXPECT_EQ(report.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(report.pointSize(), 10);
    EXPECT_TRUE(report.bold());
    EXPECT_EQ(find<QTreeView>("DailyCost")->font().pointSize(), 12);
    EXPECT_EQ(find<QTreeView>("DailyCost")->palette().color(QPalette::Text), QColor(255, 0, 0));
}

// A dark theme's light text stays readable until the user picks a colour; a stored colour,
// black included, is the user's choice and is kept.
TEST_F(UiFixture, CallListTakesTheThemesTextColourUnlessAColourIsStored) {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    struct Case {
        const char* settingsFile;
        QColor text;
    };
    // The first file lacks DCFontColor and falls back to the theme's text; the 0 in the second
    // must not be taken for a missing key; 65280 in the third is 255 * 256, pure green.
    const Case cases[] = {{"[General]\nOldUser=1\n", QColor(0xee, 0xee, 0xee)},
                          {"[Windows]\nDCFontColor=0\n", QColor(0, 0, 0)},
                          {"[Windows]\nDCFontColor=65280\n", QColor(0, 255, 0)}};
    for (const Case& c : cases) {
        writeSettings(c.settingsFile);
        openWindow();
        EXPECT_EQ(find<QTreeView>("DailyCost")->palette().color(QPalette::Text), c.text) << c.settingsFile;
        closeWindow();
    }
    // The palette belongs to the whole application, so later tests would inherit the dark one if
    // it were not put back.
    QApplication::setPalette(before);
}

TEST_F(UiFixture, StartupItemsCheckOneAndWriteItsValueAndColumnWidthsAreSavedOnClose) {
    openWindow();
    window->findChild<QAction*>(QStringLiteral("mnuThisWeekStart"))->trigger();
    window->findChild<QAction*>(QStringLiteral("mnuAllStart"))->trigger();
    // A second trigger of the item already checked must leave it checked, not toggle it off.
    window->findChild<QAction*>(QStringLiteral("mnuAllStart"))->trigger();
    EXPECT_EQ(stored("General", "StartUp"), "AllMonths");
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("mnuAllStart"))->isChecked());
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("mnuThisWeekStart"))->isChecked());
    find<QTreeView>("DailyCost")->setColumnWidth(2, 120);
    // Read while the window is still open; the test does not set this width, so it has no fixed
    // number to expect.
    const int feeColumn = find<QTreeWidget>("FeeList")->columnWidth(0);
    closeWindow();
    // Widths are stored at 15 units a pixel and columns are numbered from 1: column 2 at 120
    // pixels becomes DC3=1800.
    EXPECT_EQ(stored("Windows", "DC3"), "1800");
    EXPECT_EQ(stored("Windows", "FL1"), std::to_string(feeColumn * 15));
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

// The budget dialog from the General page: the amount takes the monthly fee box's rule, the
// warning level whole percents 1 to 100; OK writes [Budget], Cancel writes nothing.
TEST_F(UiFixture, BudgetDialogEditsTheBudgetWithTheFeeFieldsRule) {
    writeSettings("[General]\nDecNumber=2\n[Budget]\nMonthly=50\n");
    openWindow();
    find<QTabBar>("tbsOptions")->setCurrentIndex(1);
    find<QPushButton>("cmdBudget")->click();
    QDialog* dialog = nullptr;
    // The dialog is a top-level window and stays open after click() returns, so it is searched for
    // by name among the application's top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("frmBudget"))
            dialog = qobject_cast<QDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("txtBudget"));
    auto* warnAt = dialog->findChild<QLineEdit*>(QStringLiteral("txtWarnAt"));
    EXPECT_EQ(amount->text(), "50");
    EXPECT_EQ(warnAt->text(), "80");
    // The cases run in order on the same two boxes, and a refused text leaves the last accepted
    // one: after the empty text gives 0, both oversized amounts still show 0. 4294967346 is 2^32 +
    // 50; cut to 32 bits it would pass as 50 percent, so it must be refused at full width.
    const struct {
        QLineEdit* box;
        QString typed, shown;
        int beeps;
    } cases[] = {{amount, "12a", "50", 1},
                 {amount, "", "0", 0},
                 // what no reader of the budget could read is refused as the box refuses a letter
                 {amount, "1e20", "0", 1},
                 {amount, "1000000000000000", "0", 1},
                 {amount, "75.25", "75.25", 0},
                 {warnAt, "0", "80", 1},
                 {warnAt, "101", "80", 1},
                 {warnAt, "x", "80", 1},
                 {warnAt, "4294967346", "80", 1},
                 {warnAt, "90", "90", 0}};
    for (const auto& c : cases) {
        // The beep count keeps growing from case to case, so only the difference belongs to this
        // one.
        int before = desktop.beeps();
        c.box->setText(c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(desktop.beeps() - before, c.beeps) << c.typed.toStdString();
    }
    EXPECT_EQ(stored("Budget", "Monthly"), "50"); // nothing written before OK
    auto* showCallCost = dialog->findChild<QCheckBox*>(QStringLiteral("chkShowCallCost"));
    EXPECT_FALSE(showCallCost->isChecked());
    dialog->findChild<QCheckBox*>(QStringLiteral("chkHangUp"))->setChecked(true);
    showCallCost->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    EXPECT_EQ(stored("Budget", "Monthly"), "75.25");
    EXPECT_EQ(stored("Budget", "WarnAt"), "90");
    EXPECT_EQ(stored("Budget", "HangUp"), "True");
    EXPECT_EQ(stored("Budget", "ShowCallCost"), "True");
}

} // namespace
} // namespace uitest
