#include "support/UiFixture.h"

#include "ui/HelpTopics.h"
#include "ui/HelpWindow.h"
#include "ui/ProgramIcon.h"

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTextBrowser* browser = help->browser();
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("index.html"));
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("Dialmeter help")));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);

    // What's This? mode, then a click on the grand total: its topic, further down the page.
    QWhatsThis::enterWhatsThisMode();
    QTest::mouseClick(find<QLabel>("lblTotal"), Qt::LeftButton);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(helpWindow(), help);
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("topic9"));
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    auto* contents = help->findChild<QPushButton*>(QStringLiteral("cmdContents"));
    auto* back = help->findChild<QPushButton*>(QStringLiteral("cmdBack"));
    EXPECT_TRUE(back->isEnabled());
    contents->click();
    EXPECT_EQ(browser->source().fragment(), QString());
    back->click();
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("topic9"));
}

TEST_F(HelpTest, EveryTopicOfTheWindowHasItsPlaceOnThePages) {
    ui::HelpWindow help(bundledPages());
    for (int topic : {1, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
        help.showTopic(topic);
        EXPECT_EQ(help.browser()->source().fragment(), QStringLiteral("topic%1").arg(topic));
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
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    const QString empty = root.filePath(QStringLiteral("empty")),
                  pages = root.filePath(QStringLiteral("pages"));
    EXPECT_EQ(ui::findHelpDirectory({empty, pages, empty}), pages);
    EXPECT_EQ(ui::findHelpDirectory({empty}), empty);
    QStringList candidates = ui::helpDirectoryCandidates("/opt/dm/bin");
    EXPECT_EQ(candidates.mid(0, 2), (QStringList{"/opt/dm/bin/help", "/opt/dm/share/dialmeter/help"}));
    EXPECT_TRUE(candidates.contains(QStringLiteral("/usr/share/dialmeter/help")));
}

TEST(ProgramIconTest, TheWindowIconComesInTheThemeSizes) {
    QIcon icon = ui::programIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_FALSE(icon.pixmap(size, size).toImage().pixelColor(size / 2, size / 2).alpha() == 0) << size;
    }
}

} // namespace
} // namespace uitest
