/*
 * Drives the window through work that fails and checks what the user is told and that the window
 * stays usable. The failures come from a fee that is no number, from exceptions thrown in a page
 * handler, and from store lines or accounts the search cannot place. The message boxes land in the
 * fixture's desktop object, whose list keeps growing during a test, so the tests check both its
 * length and its last entry. A separate table test covers how an exception becomes a number and a
 * description.
 */
#include "support/UiFixture.h"

#include "qtdesktop/NumberedFailure.h"
#include "ui/Startup.h"

#include "winglue/RuntimeError.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>

#include <functional>
#include <new>
#include <sstream>

namespace uitest {
namespace {

using winglue::MsgIcon;

// PreConnectFee=abc is the one value here that a search refuses. DateFormat has to match the
// dashes in the dates of kStore, or the lines could not be read as calls.
const std::string kSettings = "[General]\n"
                              "OldUser=1\n"
                              "DllVersion=5\n"
                              "LogFile=/var/log/modem.log\n"
                              "PreConnect=Dialing\n"
                              "DecNumber=2\n"
                              "ISPFeeIdx=1\n"
                              "PhoCoIndex=1\n"
                              "[ISP]\n"
                              "ConnectString=Connection established\n"
                              "DisconnectString=Hanging up\n"
                              "DateFormat=mm-dd-yyyy\n"
                              "[Phone]\n"
                              "PreConnectFee=abc\n"
                              "[1]\nName=Default\nTF=00:00:00\nTT=23:59:59\nCost=0.002\n"
                              "[ISP1]\nAcc=HomeNet\nMonthly=10\nCharges=3600\n";
// The call is dated 13 September 2000, the day the fixture's clock shows, so a search finds it
// without a change of period.
const std::vector<std::string> kStore = {
    "09-13-2000 09:11:05.12 - Dialing.-HomeNet",
    "09-13-2000 09:11:40.57 - Connection established at 33600bps.",
    "09-13-2000 10:01:12.03 - Hanging up the modem.",
};
const std::string kBadFee =
    "Error number: 13\r\nType mismatch: [Phone] PreConnectFee is \"abc\", not an amount";

// Adds to the fixture a way to run the real start-up sequence, for the test that needs the search
// made at the start. The other tests open the window through the fixture, which makes no search by
// itself.
class FailuresTest : public UiFixture {
protected:
    // Hands the fixture's desktop, dialogs and clock to the start-up, so the boxes it shows can be
    // read back from desktop. The help directory named here need not exist for these tests.
    std::unique_ptr<ui::Startup> makeStartup() {
        ui::StartupOptions options;
        options.programDirectory = dir.path().toStdString();
        options.helpDirectory = dir.filePath(QStringLiteral("help"));
        options.locale = engine::LocaleConventions::english();
        options.unrollMilliseconds = 0;
        return std::make_unique<ui::Startup>(options, desktop, dialogs, clock, errors);
    }
    void expectLastBox(const std::string& text, MsgIcon icon) {
        // An assertion that fails here leaves this helper but not the test that called it. It has
        // to come first, because back() on an empty list is undefined.
        ASSERT_FALSE(desktop.messages().empty());
        EXPECT_EQ(desktop.messages().back().title, "Dialmeter");
        EXPECT_EQ(desktop.messages().back().icon, icon);
        EXPECT_EQ(desktop.messages().back().text, text);
    }
    std::ostringstream errors;
};

// A fee the search cannot read stops the start-up search and every later one with the numbered
// box; the window still opens, takes its commands and searches once the fee is mended.
TEST_F(FailuresTest, ABadFeeShowsTheNumberedBoxAndTheWindowGoesOn) {
    writeSettings(kSettings);
    writeStore(kStore);
    auto startup = makeStartup();
    ASSERT_EQ(startup->begin(), ui::Startup::Outcome::Started);
    ui::frmMain* w = startup->window();
    ASSERT_NE(w, nullptr);
    // begin() returns before the window is up and the first search is over, so events are
    // processed until both are done. The loop has no time limit.
    while (!w->isVisible() || w->searching())
        QCoreApplication::processEvents();
    ASSERT_EQ(desktop.messages().size(), 1u);
    expectLastBox(kBadFee, MsgIcon::Critical);
    // The button is disabled while a search runs, so a failed search has to enable it again.
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdGo"))->isEnabled());

    w->findChild<QPushButton*>(QStringLiteral("cmdGo"))->click();
    while (w->searching())
        QCoreApplication::processEvents();
    ASSERT_EQ(desktop.messages().size(), 2u);
    expectLastBox(kBadFee, MsgIcon::Critical);

    // The pages and the period commands still answer.
    auto* tabs = w->findChild<QTabBar*>(QStringLiteral("tbsOptions"));
    // Each index differs from the one before, so each step really changes the page; the last one
    // returns to the Cost page.
    for (int index : {3, 1, 2, 0})
        tabs->setCurrentIndex(index);
    w->mnuToday_Click();

    // The value is changed in the settings while the window is open, so the next search has to
    // read the fee afresh rather than use one kept from before.
    settings.write({"Phone", "PreConnectFee"}, "0.05");
    w->findChild<QPushButton*>(QStringLiteral("cmdGo"))->click();
    while (w->searching())
        QCoreApplication::processEvents();
    EXPECT_EQ(desktop.messages().size(), 2u);
    // The length is counted from the whole seconds of the two lines: 09:11:40 to 10:01:12 is
    // 00:49:32, although the fractions would make it 31.46 seconds.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblTotalHour"))->text(), QStringLiteral("00:49:32"));
}

// The numbers of the failures that reach a handler or the search's worker: a numbered error keeps
// its own, a lack of memory is 7, anything else 5.
TEST(CurrentFailure, NumbersEachKindOfFailure) {
    struct Case {
        std::function<void()> fail;
        int number;
        std::string description;
    };
    // The second case gives no text and gets the standard one for 13. The length_error has its own
    // text added after the standard one for 5, while a thrown int has no text to add.
    const Case cases[] = {
        {[] { throw winglue::RuntimeError(53, "File not found: Modem.dat"); }, 53,
         "File not found: Modem.dat"},
        {[] { throw winglue::RuntimeError(13); }, 13, "Type mismatch"},
        {[] { throw std::bad_alloc(); }, 7, "Out of memory"},
        {[] { throw std::length_error("vector"); }, 5, "Invalid procedure call or argument: vector"},
        {[] { throw 42; }, 5, "Invalid procedure call or argument"},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            FAIL() << "nothing thrown";
        } catch (...) {
            // currentFailure takes no argument and works on the exception being handled, so it has
            // to be called inside the catch block.
            qtdesktop::NumberedFailure failure = qtdesktop::currentFailure();
            EXPECT_EQ(failure.number, c.number) << c.description;
            EXPECT_EQ(failure.description, c.description);
        }
    }
}

// A page handler whose work fails (here the account dialog) shows the numbered box, and the
// window goes on.
TEST_F(FailuresTest, AFailingPageHandlerShowsTheNumberedBox) {
    writeSettings(kSettings);
    openWindow();
    // The hook runs in place of the account dialog, so its exception passes through the page
    // handler as one from the real dialog would.
    dialogs.onAddAccount = [] { throw winglue::RuntimeError(75, "Path/File access error: Dialmeter.ini"); };
    click("cmdISPFee");
    ASSERT_EQ(dialogs.shown, (std::vector<std::string>{"add account"}));
    ASSERT_EQ(desktop.messages().size(), 1u);
    expectLastBox("Error number: 75\r\nPath/File access error: Dialmeter.ini", MsgIcon::Critical);
    dialogs.onAddAccount = [] { throw std::bad_alloc(); };
    // The second click also shows that the first failure left the button working.
    click("cmdISPFee");
    ASSERT_EQ(desktop.messages().size(), 2u);
    expectLastBox("Error number: 7\r\nOut of memory", MsgIcon::Critical);
    window->findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(0);
    search();
    // The two boxes of the dialog and one from the search make three. Opening the window added
    // none, since the bad fee is met only when a search runs.
    EXPECT_EQ(desktop.messages().size(), 3u) << "the bad fee of the settings";
}

// A call whose account is not in the provider list is priced with provider cost 0, and each search
// says so once, in the box that reports the lines passed over.
TEST_F(FailuresTest, CallsOfAccountsNotInTheProviderListAreReportedOncePerSearch) {
    std::string fine = kSettings;
    // "PreConnectFee=abc" is 17 characters long. Searching for the whole text keeps the earlier
    // PreConnect key out of it. A fee of 0 adds no fee rows, so the rows counted below are calls
    // alone.
    fine.replace(fine.find("PreConnectFee=abc"), 17, "PreConnectFee=0");
    writeSettings(fine);
    std::vector<std::string> lines = kStore;
    // The account ppp0 comes twice and the empty name once: the box must count three calls but
    // list two names.
    for (const char* name : {"ppp0", "", "ppp0"}) {
        lines.push_back(std::string("09-13-2000 11:00:00.10 - Dialing.-") + name);
        lines.push_back("09-13-2000 11:00:10.10 - Connection established at 33600bps.");
        lines.push_back("09-13-2000 11:30:10.10 - Hanging up the modem.");
    }
    writeStore(lines);
    openWindow();
    const std::string unknown =
        "3 calls were priced with provider cost 0 because their account is not in the "
        "provider list: \"ppp0\" (9/13/2000), (no name) (9/13/2000).";
    for (std::size_t searches = 1; searches <= 2; ++searches) {
        search();
        // One more box for each search shows that the report is neither repeated within a search
        // nor held back in the second one.
        ASSERT_EQ(desktop.messages().size(), searches);
        expectLastBox(unknown, MsgIcon::Information);
    }
    QAbstractItemModel* model = find<QTreeView>("DailyCost")->model();
    ASSERT_EQ(model->rowCount(), 4);
    // Row 0 is the HomeNet call of kStore, so row 1 is the first ppp0 call. A zero in the format
    // with two optional decimals is shown as "0.", with its point.
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("ppp0"));
    EXPECT_EQ(model->index(1, 6).data().toString(), QStringLiteral("0."));

    // The bad line becomes the second of the file, and the box counts lines from 1. It falls
    // inside the first call, between dialing and connection, and must not change the report on the
    // accounts.
    lines.insert(lines.begin() + 1, "garbage");
    writeStore(lines);
    search();
    // Both reports share one box, the unread lines first.
    expectLastBox("1 line of the session store could not be read and was passed over (first: line 2).\r\n" +
                      unknown,
                  MsgIcon::Information);

    // The window follows the store without a box that takes the focus at every change.
    const std::size_t boxes = desktop.messages().size();
    for (const char* line : {"09-13-2000 12:00:00.10 - Dialing.-ppp0",
                             "09-13-2000 12:00:10.10 - Connection established at 33600bps.",
                             "09-13-2000 12:30:10.10 - Hanging up the modem."})
        lines.push_back(line);
    writeStore(lines);
    window->storeChanged();
    testsupport::waitUntil([this] { return !window->searching(); }, "the refresh to end");
    // One more call is listed, but the unread line and the unknown accounts, still in the store,
    // bring no new box.
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(desktop.messages().size(), boxes);
}

} // namespace
} // namespace uitest
