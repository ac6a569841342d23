#include "support/TrayFixture.h"

#include "testsupport/QtTestSupport.h"

#include "tray/frmInfos.h"

#include <QLabel>
#include <QTest>

using namespace traytest;
using logformat::makeDate;
using logformat::makeTime;

namespace {

// A tray whose tariff charges 1 a second all day, no provider accounts, two decimals, no
// automatic disconnection; the store holds the connect line of a call begun at `start`.
class Budget : public TrayFixture {
protected:
    void startWithCall(const std::string& date, const std::string& start) {
        startTray();
        for (const Setting& s : std::vector<Setting>{{"General", "LimitConnection", "0"},
                                                     {"General", "Timer", "1000"},
                                                     {"General", "DecNumber", "2"},
                                                     {"General", "PhoCoIndex", "1"},
                                                     {"1", "Name", "Default"},
                                                     {"1", "TF", "00:00:00"},
                                                     {"1", "TT", "00:00:00"},
                                                     {"1", "Cost", "1"}})
            set(s.section, s.key, s.value);
        storeCall(date, start);
        monitor.LoadSettings();
        monitor.refreshMeter(); // as after the capture that stored the call
        dialup.connected = true;
    }
    void storeCall(const std::string& date, const std::string& start) {
        writeFile(dir.dir() / "Modem.dat", date + " " + start + ".00 - Dialing.-HomeNet\r\n" + date + " " +
                                               start + ".00 - Connection established at 33600bps.\r\n");
    }
    std::vector<QString> messages() const { return host.messages; }
};

TEST_F(Budget, TooltipShowsTheRunningCostAfterThePartsTextWhenAskedFor) {
    set("Budget", "ShowCallCost", "True");
    startWithCall("12-17-2026", "09:59:00");
    tick(); // 10:00:00, a minute into the call
    EXPECT_EQ(tip(), "Dialmeter\nCall $60.00, month $60.00");
    EXPECT_EQ(Tray.ToolTipIcon1(), "Dialmeter");
    advance(29);
    tick();
    EXPECT_EQ(tip(), "Dialmeter\nCall $90.00, month $90.00");
    dialup.connected = false;
    tick();
    EXPECT_EQ(tip(), "Dialmeter");
    EXPECT_TRUE(messages().empty()); // no budget, no notices
}

// The line is written afresh when the amounts shown change, also when only their decimals do.
TEST_F(Budget, CostLineFollowsTheDecimalsShown) {
    set("Budget", "ShowCallCost", "True");
    startWithCall("12-17-2026", "09:59:00");
    monitor.Timer_Timer();
    EXPECT_EQ(tip(), "Dialmeter\nCall $60.00, month $60.00");
    set("General", "DecNumber", "0");
    monitor.refreshMeter(); // as after a capture, the same moment
    monitor.Timer_Timer();
    EXPECT_EQ(tip(), "Dialmeter\nCall $60, month $60");
}

// A budget shows the line as well; a user who set neither sees the tooltip as it always was.
TEST_F(Budget, TooltipWithoutBudgetOrShowCallCostStaysAsItWas) {
    startWithCall("12-17-2026", "09:59:00");
    tick(3);
    EXPECT_EQ(tip(), "Dialmeter");
    set("Budget", "Monthly", "1000");
    monitor.LoadSettings();
    tick();
    EXPECT_EQ(tip(), "Dialmeter\nCall $63.00, month $63.00");
}

TEST_F(Budget, EachLevelIsNoticedOncePerMonth) {
    set("Budget", "Monthly", "100");
    startWithCall("12-17-2026", "09:59:30"); // 30 s at the first tick
    tick(60);                                // up to 89 s: the warning at 80
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Dialmeter: This month's cost has reached 80% of the budget: $80.00 of $100.00.");
    tick(30); // up to 119 s: used up at 100
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], "Dialmeter: This month's budget of $100.00 is used up: $100.00 so far.");
    EXPECT_EQ(setting("Budget", "WarnedMonth"), "2026-12");
    EXPECT_EQ(setting("Budget", "UsedUpMonth"), "2026-12");
    EXPECT_EQ(dialup.hangUps, 0); // hang-up is off

    // Another call of the month, and a tray started again, notice nothing more.
    dialup.connected = false;
    tick();
    monitor.LoadSettings();
    dialup.connected = true;
    tick(5);
    EXPECT_EQ(messages().size(), 2u);

    // A new month notices afresh; a month that jumps past both levels gets the used-up notice alone.
    clock.set({makeDate(2027, 1, 2), makeTime(10, 0, 0)});
    storeCall("01-02-2027", "09:58:00");
    monitor.refreshMeter();
    tick();
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[2], "Dialmeter: This month's budget of $100.00 is used up: $120.00 so far.");
    EXPECT_EQ(setting("Budget", "WarnedMonth"), "2027-01");
}

TEST_F(Budget, TheNotificationServiceTakesTheNoticesWhileItRuns) {
    notifications.running = true;
    set("Budget", "Monthly", "100");
    startWithCall("12-17-2026", "09:59:30");
    tick(60); // the warning at 80 s
    ASSERT_EQ(notifications.sent.size(), 1u);
    EXPECT_EQ(notifications.sent[0],
              "Dialmeter: This month's cost has reached 80% of the budget: $80.00 of $100.00.");
    notifications.running = false; // gone: the icon's message stands in
    tick(30);
    EXPECT_EQ(notifications.sent.size(), 1u);
    EXPECT_EQ(messages(),
              std::vector<QString>{"Dialmeter: This month's budget of $100.00 is used up: $100.00 so far."});
    notifications.running = true;
    tick(30); // each once a month, whichever way it went out
    EXPECT_EQ(notifications.sent.size(), 1u);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Budget, HangUpOnStartsTheCountdownWhenTheBudgetIsUsedUp) {
    set("Budget", "Monthly", "100");
    set("Budget", "HangUp", "True");
    startWithCall("12-17-2026", "09:58:30"); // 90 s at the first tick
    tick(12); // used up at 100 s, 10:00:10; the countdown shows from the next tick
    EXPECT_EQ(tip(), "Dialmeter [Stop in 59 seconds]\nCall $101.00, month $101.00");
    EXPECT_EQ(dialup.hangUps, 0);
    tick(30);
    EXPECT_EQ(windows.infosShown, 1);
    {
        // The countdown's box gives the used-up budget as its reason.
        tray::frmInfos box(monitor);
        auto* reason = box.findChild<QLabel*>(QStringLiteral("lblReason"));
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->text(), QStringLiteral("This month's budget is used up."));
    }
    tick(30);
    EXPECT_GE(dialup.hangUps, 1);
}

// The running tray follows the settings file: an option the window stores is taken within a
// moment, without Refresh; while a log check runs the file is read again only at its end.
TEST_F(Budget, OptionsStoredByTheWindowAreTakenWithoutRefresh) {
    startWithCall("12-17-2026", "09:59:00");
    tick();
    ASSERT_EQ(tip(), "Dialmeter");
    set("Budget", "ShowCallCost", "True");
    testsupport::waitUntil(
        [this] {
            tick();
            return tip().startsWith("Dialmeter\nCall ");
        },
        "the call's cost in the tooltip", std::chrono::seconds(10));
    tick(1000); // a log check starts (Timer=1000) and stays open
    ASSERT_TRUE(monitor.logCheckRunning());
    set("Budget", "Monthly", "100");
    QTest::qWait(100); // the change is seen and settles meanwhile
    tick();
    EXPECT_TRUE(messages().empty());
    logCheck.finishBoth();
    tick();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("Dialmeter: This month's budget of $100.00 is used up"))
        << messages()[0].toStdString();
}

// The amounts in the user's locale, as the main window writes them.
struct GermanLocale {
    GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanLocale() { QLocale::setDefault(QLocale::c()); }
};
class GermanBudget : private GermanLocale, public Budget {};

TEST_F(GermanBudget, AmountsFollowTheUsersLocale) {
    set("Budget", "Monthly", "1000");
    startWithCall("12-17-2026", "09:59:00");
    tick();
    EXPECT_EQ(tip(), QStringLiteral("Dialmeter\nCall 60,00 \u20AC, month 60,00 \u20AC"));
}

} // namespace

namespace {

struct UnreadableCase {
    const char* stored;
    std::string why;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << '"' << c.stored << '"';
}

class UnreadableBudget : public Budget, public ::testing::WithParamInterface<UnreadableCase> {};

// A budget that cannot be read is no budget: start-up and every log check go on, the user is told
// once why, the tooltip says so, and the tray meters as ever; found at start-up or saved while the
// tray runs.
TEST_P(UnreadableBudget, IsSaidOnceAndMeteringGoesOn) {
    const std::string told =
        "Dialmeter: The monthly budget cannot be read, so it is not watched: " + GetParam().why +
        ". Metering goes on.";
    set("Budget", "Monthly", GetParam().stored);
    startTray();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(messages(), std::vector<QString>{QString::fromStdString(told)});
    EXPECT_EQ(tip(), "Dialmeter\nBudget cannot be read");
    tick(10);
    ASSERT_EQ(logCheck.waiting, "capture");
    logCheck.finishBoth();
    EXPECT_EQ(messages().size(), 1u); // once, not at every check

    // Read again once it is mended; saved again while the tray runs, its next check says so.
    set("Budget", "Monthly", "100");
    appendLog("12-17-2026 09:10:00.12 - Dialing.\r\n");
    tick(10);
    logCheck.finishBoth();
    EXPECT_EQ(tip(), "Dialmeter");
    set("Budget", "Monthly", GetParam().stored);
    appendLog("12-17-2026 09:20:00.12 - Dialing.\r\n");
    tick(10);
    logCheck.finishBoth();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(tip(), "Dialmeter\nBudget cannot be read");
    EXPECT_TRUE(desktop.messages.empty());
    appendLog("12-17-2026 09:30:00.12 - Dialing.\r\n");
    tick(10);
    EXPECT_EQ(logCheck.waiting, "capture"); // metering goes on
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableBudget,
    ::testing::Values(
        UnreadableCase{"abc", "Type mismatch: [Budget] Monthly is \"abc\", not an amount"},
        UnreadableCase{"1e20", "Overflow: [Budget] Monthly is \"1e20\", beyond the range of amounts"},
        UnreadableCase{"1000000000000000", "Overflow: [Budget] Monthly is \"1000000000000000\", "
                                           "beyond the range of amounts"}));

// A warning level beyond 32 bits is no level of 1 to 100 and counts as 80, not as the 50 it would
// wrap around to.
TEST_F(Budget, AWarningLevelBeyond32BitsCountsAs80) {
    set("Budget", "Monthly", "100");
    set("Budget", "WarnAt", "4294967346");
    startWithCall("12-17-2026", "09:59:30"); // 30 s at the first tick
    tick(45);                                // up to 74 s
    EXPECT_TRUE(messages().empty());
    tick(10);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Dialmeter: This month's cost has reached 80% of the budget: $80.00 of $100.00.");
}

} // namespace
