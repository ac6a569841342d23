/*
 * Checks the ways into the help: the Contents command, What's This? mode, F1 in the window and in
 * the dialogs, and the search for the directory of pages. A topic number n becomes the fragment
 * "topicn" of the page address, so most tests read the browser's source to see where the help
 * went. Another test looks into the loaded document for the anchors themselves. The tests that
 * open the bundled pages set the help directory in the context after the window is open and before
 * the first help request.
 */
#include "support/UiFixture.h"

#include "dialogs/frmAddAccount.h"
#include "dialogs/frmAdvPhoneOpt.h"
#include "dialogs/frmHollyday.h"
#include "dialogs/frmPreConnect.h"
#include "dialogs/frmSpcDay.h"
#include "ui/HelpTopics.h"
#include "ui/HelpWindow.h"
#include "ui/ProgramIcon.h"
#include "ui/frmBudget.h"
#include "winglue/Reg.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWhatsThis>

namespace uitest {
namespace {

class HelpTest : public UiFixture {
protected:
    // Null until the window has opened its help. A help window opened from a dialog is looked up
    // in that dialog instead.
    ui::HelpWindow* helpWindow() { return window->findChild<ui::HelpWindow*>(QStringLiteral("frmHelp")); }
    // The bundled pages, found as the program finds them when it runs from a build tree.
    QString bundledPages() { return ui::findHelpDirectory(ui::helpDirectoryCandidates("/nonexistent/bin")); }
};

TEST_F(HelpTest, ContentsAndWhatsThisOpenTheHelpWindowOnTheirPlace) {
    openWindow();
    context->helpDirectory = bundledPages();
    window->findChild<QAction*>(QStringLiteral("mnuContents"))->trigger();
    ui::HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    // The scroll positions checked below mean something only when the window is shown and the page
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTextBrowser* browser = help->browser();
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("index.html"));
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("Dialmeter help")));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);

    // What's This? mode, then a click on the grand total: its topic, further down the page.
    QWhatsThis::enterWhatsThisMode();
    QTest::mouseClick(find<QLabel>("lblTotal"), Qt::LeftButton);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    // The second request reuses the open window, which is also what gives the Back button a place
    // to return to.
    EXPECT_EQ(helpWindow(), help);
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("topic9"));
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    auto* contents = help->findChild<QPushButton*>(QStringLiteral("cmdContents"));
    auto* back = help->findChild<QPushButton*>(QStringLiteral("cmdBack"));
    EXPECT_TRUE(back->isEnabled());
    contents->click();
    // Contents goes to the address without a fragment, and Back restores the one with the topic.
    EXPECT_EQ(browser->source().fragment(), QString());
    back->click();
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("topic9"));
}

// F1 opens the help on the topic of the control with the focus, or of its page; Shift+F1 asks
// what a control is.
TEST_F(HelpTest, F1InTheWindowOpensTheTopicOfTheControlWithTheFocus) {
    openWindow();
    context->helpDirectory = bundledPages();
    window->show();
    // Controls of one page may share a topic or have their own: DTFrom and DailyCost both give 21,
    // while lblTotal gives 9.
    const std::pair<const char*, int> controls[] = {
        {"DTFrom", 21},    {"DailyCost", 21}, {"lblTotal", 9},   {"txtConnectStr", 4}, {"ISPFee", 23},
        {"cmdBudget", 24}, {"FeeList", 27},   {"txtReport", 22}, {"ChartCost", 20},    {"tbsOptions", 15}};
    for (const auto& [name, topic] : controls) {
        SCOPED_TRACE(name);
        auto* control = find<QWidget>(name);
        // Only the page shown is visible and enabled, so a control on another page could not take
        // the focus.
        showPageOf(control);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
        ASSERT_NE(helpWindow(), nullptr);
        EXPECT_EQ(helpWindow()->browser()->source().fragment(), QStringLiteral("topic%1").arg(topic));
    }
    QTest::keyClick(find<QWidget>("DailyCost"), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode belongs to the whole application and would otherwise still be on in the next test.
    QWhatsThis::leaveWhatsThisMode();
}

// In a dialog that holds the input, F1 opens the help on the dialog's topic in a help window of
// the dialog's own, which the dialog does not block; Shift+F1 asks what a control is.
TEST_F(HelpTest, F1InEveryDialogOpensItsTopic) {
    openWindow();
    context->helpDirectory = bundledPages();
    // Both paths lie in the test's own directory and the search path is empty, so the account
    // dialog is not built on the connections set up on the machine.
    winglue::Reg reg{winglue::RegOptions{.storeFile = dir.filePath(QStringLiteral("registry")).toStdString(),
                                         .peersDir = dir.filePath(QStringLiteral("peers")).toStdString(),
                                         .moreConnectionNames = {},
                                         .searchPath = ""}};
    struct Case {
        std::function<QDialog*()> open;
        int topic;
    };
    const Case cases[] = {
        {[&] { return new dialogs::frmHollyday(settings, locale, clock, window.get()); }, 7},
        {[&] { return new dialogs::frmSpcDay(settings, locale.language, window.get()); }, 19},
        {[&] { return new dialogs::frmAddAccount(settings, desktop, locale, reg, {}, window.get()); }, 23},
        {[&] { return new dialogs::frmPreConnect(settings, desktop, locale, window.get()); }, 13},
        {[&] { return new dialogs::frmAdvPhoneOpt(settings, window.get()); }, 14},
        {[&] { return new ui::frmBudget(*context, window.get()); }, 24},
    };
    for (const Case& c : cases) {
        // The dialog also has the window as its parent. Deleting it here takes it off the parent's
        // list, so it is not deleted twice, and its help window goes with it.
        std::unique_ptr<QDialog> dialog(c.open());
        SCOPED_TRACE(dialog->objectName().toStdString());
        // An application-modal dialog blocks the other windows but not its own children, which is
        // why the help window is looked up below the dialog.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        // A dialog without a focused control gets the keys itself.
        QWidget* control = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(control, Qt::Key_F1);
        auto* help = dialog->findChild<ui::HelpWindow*>();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->browser()->source().fragment(), QStringLiteral("topic%1").arg(c.topic));
        QTest::keyClick(control, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        // A click on a button then answers with its text in a pop-up.
        auto* button = dialog->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget* answer = QApplication::activePopupWidget();
        ASSERT_NE(answer, nullptr);
        answer->close();
        // Does nothing if the click has already ended the mode; otherwise the next dialog would
        // start in it.
        QWhatsThis::leaveWhatsThisMode();
    }
}

// The numbers 2, 3 and 8 are not in the list. A topic added to the window needs a number here, a
// text and an anchor on the pages.
TEST_F(HelpTest, EveryTopicOfTheWindowHasItsPlaceOnThePages) {
    ui::HelpWindow help(bundledPages());
    for (int topic :
         {1, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}) {
        EXPECT_FALSE(ui::helpTopicText(topic).isEmpty()) << topic;
        help.showTopic(topic);
        EXPECT_EQ(help.browser()->source().fragment(), QStringLiteral("topic%1").arg(topic));
        // The address takes the fragment even when the page has no such anchor, so the check above
        // is not enough. This walks the blocks and their text fragments until one carries the
        // anchor's name.
        bool anchored = false;
        for (QTextBlock block = help.browser()->document()->begin(); block.isValid() && !anchored;
             block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd() && !anchored; ++fragment)
                anchored = fragment.fragment().charFormat().anchorNames().contains(
                    QStringLiteral("topic%1").arg(topic));
        EXPECT_TRUE(anchored) << topic;
    }
}

TEST_F(HelpTest, MissingPagesAreSaidInTheWindow) {
    // Nothing creates this directory, so the window has to open with a message that names the
    // place instead of staying blank or hidden.
    ui::HelpWindow help(dir.filePath(QStringLiteral("help")));
    help.showTopic(0);
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.browser()->toPlainText().contains(
        QStringLiteral("The help pages were not found: \"%1\" holds no index.html.")
            .arg(dir.filePath(QStringLiteral("help")))));
}

TEST(HelpDirectoryTest, TheFirstPlaceThatHoldsThePagesIsTaken) {
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("empty"));
    QDir(root.path()).mkpath(QStringLiteral("pages"));
    QFile page(root.filePath(QStringLiteral("pages/index.html")));
    // Opening the file for writing creates it. It stays empty, since the name alone decides
    // whether a directory holds the pages.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    const QString empty = root.filePath(QStringLiteral("empty")),
                  pages = root.filePath(QStringLiteral("pages"));
    // The first directory exists but has no index.html, so it is passed over.
    EXPECT_EQ(ui::findHelpDirectory({empty, pages, empty}), pages);
    // With no pages anywhere the result is still a directory, which gives the help window a place
    // to name in its message.
    EXPECT_EQ(ui::findHelpDirectory({empty}), empty);
    QStringList candidates = ui::helpDirectoryCandidates("/opt/dm/bin");
    // The two places derived from the program directory come first and in this order; the
    // system-wide one is checked for presence only.
    EXPECT_EQ(candidates.mid(0, 2), (QStringList{"/opt/dm/bin/help", "/opt/dm/share/dialmeter/help"}));
    EXPECT_TRUE(candidates.contains(QStringLiteral("/usr/share/dialmeter/help")));
}

TEST(ProgramIconTest, TheWindowIconComesInTheThemeSizes) {
    QIcon icon = ui::programIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        // A listed size could still hold a blank picture, so the middle pixel, (8, 8) at size 16,
        // must not be fully transparent.
        EXPECT_FALSE(icon.pixmap(size, size).toImage().pixelColor(size / 2, size / 2).alpha() == 0) << size;
    }
}

} // namespace
} // namespace uitest
