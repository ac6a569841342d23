/*
 * Drives the tray's dialogs, popup menu, icon events and drawn icons through their real widgets.
 * The tests find controls by object name, click or fill them, then look for the effect in
 * Dialmeter.ini, in the monitor's snapshot and countdown, and in the fixture's desktop, dialup and
 * host objects, which record beeps, messages, hang-ups and started programs. A form works on the
 * shared monitor, so the option and countdown tests start the tray before they build one. Time
 * moves only as far as a test calls tick() or advance(), and deferred deletes are flushed by hand.
 */
#include "qtdesktop/Help.h"
#include "support/TrayFixture.h"
#include "tray/TrayApp.h"
#include "tray/TrayIcons.h"
#include "tray/frmInfos.h"
#include "tray/frmTimer.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace traytest;

namespace {

// The boxes belong to these keys of [General]: txtTimer to Timer, txtKeepLastMonths to KeepLast,
// txtLastConnect to CheckConnection and txtConnTimer to DisconnectAfter.
class Options : public TrayFixture {
protected:
    // The monitor has to be running before a form is built on it. A setting that a test changes
    // after this point is still seen, because the form loads its boxes when it is constructed.
    void SetUp() override { startTray(); }
    // The object names are a contract between the form and these tests: renaming a control fails
    // here, with the name that was looked for.
    QLineEdit* box(tray::frmTimer& form, const char* name) {
        auto* found = form.findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Command1 is the OK button. click() runs its handler before returning, so a test can check
    // the file and the snapshot on the next line.
    void ok(tray::frmTimer& form) { form.findChild<QPushButton*>(QStringLiteral("Command1"))->click(); }
};

// Only CheckConnection is set here; the 10, 3 and 5 are what the fixture's settings hold. Later
// tests count on these loaded values when a refused text goes back.
TEST_F(Options, LoadShowsTheSettings) {
    set("General", "CheckConnection", "7");
    tray::frmTimer form(monitor);
    EXPECT_EQ(form.windowTitle(), "Option");
    EXPECT_EQ(box(form, "txtTimer")->text(), "10");
    EXPECT_EQ(box(form, "txtKeepLastMonths")->text(), "3");
    EXPECT_EQ(box(form, "txtLastConnect")->text(), "7");
    EXPECT_EQ(box(form, "txtConnTimer")->text(), "5");
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("chkConnTimer"))->isChecked());
    EXPECT_TRUE(box(form, "txtConnTimer")->isEnabled());
    // Filling the boxes must not count as an edit, or OK on an untouched form would write the
    // settings file.
    EXPECT_FALSE(form.dirty());
    EXPECT_EQ(desktop.beeps, 0);
}

// The limits of 0 and 10 act as soon as the text changes, without OK: 25 turns into 10 and -4 into
// 0. The corrected text still leaves the form dirty.
TEST_F(Options, TimerAboveTheLimitBecomesTheLimit) {
    tray::frmTimer form(monitor);
    box(form, "txtTimer")->setText("25");
    EXPECT_EQ(box(form, "txtTimer")->text(), "10");
    box(form, "txtTimer")->setText("-4");
    EXPECT_EQ(box(form, "txtTimer")->text(), "0");
    EXPECT_TRUE(form.dirty());
}

// One text put into one box. A refused text is replaced by the loaded value with one beep, so
// shown differs from typed; an accepted one stays exactly as typed with no beep.
struct RefusalCase {
    const char* box;
    const char* typed;
    const char* shown;
    int beeps;
};
// Short names in the test listing instead of a dump of the bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.box << " typed \"" << c.typed << "\"";
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one that Options already has.
class Refusal : public Options, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, NonNumericText) {
    tray::frmTimer form(monitor);
    box(form, GetParam().box)->setText(GetParam().typed);
    EXPECT_EQ(box(form, GetParam().box)->text(), GetParam().shown);
    EXPECT_EQ(desktop.beeps, GetParam().beeps);
}

// The values that come back, 10, 3 and 5, are the loaded settings. Empty text is refused like a
// letter. The last two rows are kept: txtLastConnect takes "5x" although txtTimer refuses "4a",
// and " 1e1 " passes as a number with its blanks and exponent untouched.
INSTANTIATE_TEST_SUITE_P(Cases, Refusal,
                         ::testing::Values(RefusalCase{"txtTimer", "4a", "10", 1},
                                           RefusalCase{"txtKeepLastMonths", "x", "3", 1},
                                           RefusalCase{"txtKeepLastMonths", "", "3", 1},
                                           RefusalCase{"txtConnTimer", "five", "5", 1},
                                           // no integer read of DisconnectAfter holds it
                                           RefusalCase{"txtConnTimer", "99999999999", "5", 1},
                                           RefusalCase{"txtLastConnect", "5x", "5x", 0},
                                           RefusalCase{"txtKeepLastMonths", " 1e1 ", " 1e1 ", 0}));

// An untouched form must not put its older view of the settings over a change made while it was
// open.
TEST_F(Options, OkWithoutChangesWritesNothingAndReloads) {
    tray::frmTimer form(monitor);
    std::string before = readFile(dir.dir() / "Dialmeter.ini");
    set("General", "PreConnect", "ATDT"); // changed by the main program meanwhile
    // Read again after the change, so that the comparison below covers what OK does and not what
    // set() did.
    before = readFile(dir.dir() / "Dialmeter.ini");
    ok(form);
    EXPECT_EQ(readFile(dir.dir() / "Dialmeter.ini"), before);
    // OK loads the settings again even when it stored nothing, which is how the new PreConnect
    // reaches the monitor.
    EXPECT_EQ(monitor.snapshot().preConnect, "ATDT");
}

// The file gets the text of each box, not a number made from it. Only the monitor's reading turns
// it into one, so the file and the snapshot can differ.
TEST_F(Options, OkStoresTheTextsAsTheyStand) {
    tray::frmTimer form(monitor);
    box(form, "txtLastConnect")->setText("5x");
    box(form, "txtKeepLastMonths")->setText("4");
    // Within 0 to 10, so the limit leaves it alone. The file keeps "2.5" while the snapshot's
    // timer reads 2.
    box(form, "txtTimer")->setText("2.5");
    ok(form);
    EXPECT_EQ(setting("General", "KeepLast"), "4");
    EXPECT_EQ(setting("General", "Timer"), "2.5");
    EXPECT_EQ(setting("General", "CheckConnection"), "5x");
    EXPECT_EQ(setting("General", "DisconnectAfter"), "5");
    EXPECT_EQ(monitor.snapshot().keepLast, "4");
    EXPECT_EQ(monitor.snapshot().timer, 2);
    EXPECT_EQ(monitor.snapshot().checkConnection, 5); // an integer read takes the leading figures
}

// A text that the box keeps as it stands but no reader of its key could read as written is named
// at OK, and nothing is stored: the dialog stays open on that box.
TEST_F(Options, OkRefusesWhatNoReaderCouldReadAndStoresNothing) {
    tray::frmTimer form(monitor);
    // A good change beside the bad one: if OK stored box by box, this 4 could reach the file
    // before the refusal.
    box(form, "txtKeepLastMonths")->setText("4");
    // This is 2^32 + 3, which would wrap to a harmless looking 3 in 32 bits. The box itself lets
    // it stand, so the check at OK has to catch it.
    box(form, "txtLastConnect")->setText("4294967299");
    const std::string before = readFile(dir.dir() / "Dialmeter.ini");
    ok(form);
    EXPECT_EQ(readFile(dir.dir() / "Dialmeter.ini"), before);
    // Has to stop the test when it fails, since the next check indexes the first message.
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0],
              (winglue::Message{"Option",
                                "Overflow: [General] CheckConnection is \"4294967299\", beyond 2147483647",
                                winglue::MsgIcon::Exclamation, winglue::MsgButtons::Ok}));
    EXPECT_NE(form.result(), QDialog::Accepted);
    // Correcting the one box is enough: the second OK also stores the 4 typed into
    // txtKeepLastMonths before the refusal, so the refusal did not reset the other boxes.
    box(form, "txtLastConnect")->setText("4");
    ok(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(setting("General", "CheckConnection"), "4");
    EXPECT_EQ(setting("General", "KeepLast"), "4");
}

// With both keys gone from the file, OK has to create them rather than only replace values. The
// snapshot's timer of 8 shows that the new key is read back as well.
TEST_F(Options, FirstRunStoresTimerAndKeepLast) {
    remove("General", "Timer");
    remove("General", "KeepLast");
    tray::frmTimer form(monitor);
    box(form, "txtTimer")->setText("8");
    box(form, "txtKeepLastMonths")->setText("2");
    ok(form);
    EXPECT_EQ(setting("General", "Timer"), "8");
    EXPECT_EQ(setting("General", "KeepLast"), "2");
    EXPECT_EQ(monitor.snapshot().timer, 8);
}

// The check box goes round OK: each click writes LimitConnection as "0" or "1" straight away and
// switches the minutes box with it. It starts out checked, so the first click clears it.
TEST_F(Options, CheckBoxIsWrittenAtOnce) {
    tray::frmTimer form(monitor);
    auto* check = form.findChild<QCheckBox*>(QStringLiteral("chkConnTimer"));
    check->click();
    EXPECT_EQ(setting("General", "LimitConnection"), "0");
    EXPECT_FALSE(box(form, "txtConnTimer")->isEnabled());
    check->click();
    EXPECT_EQ(setting("General", "LimitConnection"), "1");
    EXPECT_TRUE(box(form, "txtConnTimer")->isEnabled());
}

// Building the form is enough to remove the three keys; no OK is pressed. The version is put into
// the snapshot first because the form decides while it is constructed, and CheckConnection is set
// so that there is a key to remove.
TEST_F(Options, BelowVersion5TheConnectionKeysGo) {
    set("General", "CheckConnection", "4");
    monitor.snapshot().internetMajorVersion = 4;
    tray::frmTimer form(monitor);
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("chkConnTimer"))->isEnabled());
    EXPECT_FALSE(box(form, "txtConnTimer")->isEnabled());
    EXPECT_FALSE(box(form, "txtLastConnect")->isEnabled());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("udLastConnect"))->isEnabled());
    // The search includes the "=" so that only a written key counts, not its name elsewhere in the
    // text.
    for (const char* key : {"LimitConnection", "DisconnectAfter", "CheckConnection"})
        EXPECT_EQ(readFile(dir.dir() / "Dialmeter.ini").find(std::string(key) + "="), std::string::npos)
            << key;
}

TEST_F(Options, ClosingByAnyMeansResumesTheTick) {
    monitor.mnuOption_Click();
    // Without this the check at the end could pass on a flag that was never set.
    ASSERT_TRUE(monitor.shared().OptionsOpen);
    auto* form = new tray::frmTimer(monitor);
    form->show();
    // Neither OK nor Cancel is used, so it is the closing itself that must clear OptionsOpen. A
    // flag left set would keep the tick paused.
    form->close(); // the close box
    EXPECT_FALSE(monitor.shared().OptionsOpen);
}

// The arrows are taken by position, up first and down second. From the loaded 10 the up arrow
// changes nothing, and the down arrow then gives 9, so the refused step was not counted somewhere
// unseen.
TEST_F(Options, UpDownStepsWithinItsRange) {
    tray::frmTimer form(monitor);
    auto* upDown = form.findChild<QWidget*>(QStringLiteral("UpDownTimer"));
    ASSERT_NE(upDown, nullptr);
    auto buttons = upDown->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    buttons[0]->click(); // up, at the maximum already
    EXPECT_EQ(box(form, "txtTimer")->text(), "10");
    buttons[1]->click();
    EXPECT_EQ(box(form, "txtTimer")->text(), "9");
}

// A screen reader names each box, by its caption where it has one, and each arrow with its box;
// every control answers "What's This?" and F1 finds the tray monitor's topic.
TEST_F(Options, EveryBoxAndArrowIsNamedAndHelped) {
    tray::frmTimer form(monitor);
    // What is spoken can say more than the caption on the form: "Keep the last" is read out as
    // "Keep the last months". txtConnTimer has no caption, so its name has to be given to it
    // directly.
    struct Named {
        const char* box;
        const char* name;
        const char* caption; // the label that labels it, "" for none
        const char* arrows;  // its up and down arrows, "" for none
    };
    const Named named[] = {{"txtTimer", "Check modem log every", "Check modem log every", "UpDownTimer"},
                           {"txtKeepLastMonths", "Keep the last months", "Keep the last", ""},
                           {"txtLastConnect", "Check connection every", "Check connection", "udLastConnect"},
                           {"txtConnTimer", "Auto disconnect after", "", ""}};
    for (const Named& n : named) {
        SCOPED_TRACE(n.box);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(box(form, n.box));
        EXPECT_EQ(field->text(QAccessible::Name), QLatin1String(n.name));
        EXPECT_FALSE(field->text(QAccessible::Description).isEmpty());
        QStringList labels;
        // Asks the box which labels point at it. A caption that merely stands beside the box
        // without being tied to it would not be listed.
        for (const auto& [label, relation] : field->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        if (*n.caption) {
            EXPECT_TRUE(labels.contains(QLatin1String(n.caption))) << labels.join(',').toStdString();
        }
        // The arrows carry the box's name plus a direction, as in "Check connection every up", so
        // that two pairs of arrows can be told apart by ear.
        if (!*n.arrows)
            continue;
        auto buttons = form.findChild<QWidget*>(QLatin1String(n.arrows))->findChildren<QAbstractButton*>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(buttons[0])->text(QAccessible::Name),
                  QLatin1String(n.name) + QStringLiteral(" up"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(buttons[1])->text(QAccessible::Name),
                  QLatin1String(n.name) + QStringLiteral(" down"));
    }
    tray::frmInfos infos(monitor);
    for (QWidget* dialog : std::initializer_list<QWidget*>{&form, &infos}) {
        EXPECT_EQ(qtdesktop::helpTopicOf(dialog), 25);
        // The search goes down through nested widgets. Buttons are included even when they take no
        // focus, so that small arrows cannot slip through without help text.
        for (QWidget* control : dialog->findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(control)) {
                EXPECT_FALSE(control->whatsThis().isEmpty()) << control->objectName().toStdString();
            }
    }
}

class Infos : public TrayFixture {
protected:
    // The order matters: the one-minute limit and the connection have to be in place before the
    // tick, because that tick starts the countdown the dialog shows.
    void SetUp() override {
        startTray();
        set("General", "DisconnectAfter", "1");
        dialup.connected = true;
        tick(); // remaining 48
    }
};

// The count follows the clock and not the number of timer calls: one call after 10 seconds takes
// 47 to 37. After 60 more the result would be below zero, so 0 is shown and the form closes.
TEST_F(Infos, ShowsTheSecondsLeftAndClosesAtZero) {
    // Closing only hides this form. It is still read after it has closed itself, and the test
    // deletes it at the end.
    auto* form = new tray::frmInfos(monitor);
    form->show();
    EXPECT_EQ(form->windowTitle(), "Dialmeter");
    EXPECT_EQ(form->shownSeconds(), "47");
    advance(10);
    form->Timer_Timer();
    EXPECT_EQ(form->shownSeconds(), "37");
    EXPECT_TRUE(form->isVisible());
    advance(60);
    form->Timer_Timer();
    EXPECT_EQ(form->shownSeconds(), "0");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialup.hangUps, 0); // the tray's tick hangs up
    delete form;
}

// Hanging up by the button ends the countdown at 0 without marking it cancelled. That mark belongs
// to the Cancel button, as the next test shows.
TEST_F(Infos, DisconnectHangsUpAtOnce) {
    tray::frmInfos form(monitor);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblReason")), nullptr); // not the budget's countdown
    form.findChild<QPushButton*>(QStringLiteral("cmdDisconnect"))->click();
    EXPECT_EQ(dialup.hangUps, 1);
    EXPECT_EQ(monitor.countdown().DisconnectCountdown(), 0);
    EXPECT_FALSE(monitor.countdown().CountdownCancelled());
}

TEST_F(Infos, CancelStopsTheCountdownForThisConnection) {
    tray::frmInfos form(monitor);
    form.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_TRUE(monitor.countdown().CountdownCancelled());
    // The tooltip falls back to the plain name, so it no longer tells of a countdown.
    EXPECT_EQ(tip(), "Dialmeter");
}

// Has no SetUp of its own: the tests that need a running monitor call startTray() and attach it,
// while the menu and chooser tests do without.
class Windows : public TrayFixture {};

// Each action is compared as "objectName:text", so a changed name, access key or position fails
// alike. Separators have no useful text and are written as "-".
TEST_F(Windows, MenuItemsInOrder) {
    tray::TrayApp app(Tray);
    QStringList items;
    for (QAction* action : app.mnuPopUp().actions())
        items << action->objectName() + ":" + (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"mnuDialmeter:&Run Dialmeter", "mnuSep2:-", "mnuOption:&Option",
                                  "mnuRefresh:R&efresh", "mnuSep1:-", "mnuExit:&Exit"}));
    app.setMenuEnabled(false);
    for (QAction* action : app.mnuPopUp().actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        }
    }
}

TEST_F(Windows, OptionsOpenOnceAndCloseOnRequest) {
    startTray();
    tray::TrayApp app(Tray);
    app.attach(monitor);
    monitor.shared().OptionsOpen = true; // as the menu item opens it
    app.showOptions();
    ASSERT_NE(app.options(), nullptr);
    tray::frmTimer* first = app.options();
    // A second request must reuse the open window; two forms would each hold their own texts for
    // the same settings.
    app.showOptions();
    EXPECT_EQ(app.options(), first);
    app.closeOptions();
    EXPECT_FALSE(monitor.shared().OptionsOpen);
    // A deleteLater() waits for an event loop, which this test does not run. Sending the deferred
    // deletes by hand destroys the form, and options() must then be null and not a dangling
    // pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.options(), nullptr);
}

// The tray asks with the main program's chooser dialog; Cancel answers nothing.
TEST_F(Windows, TheModemLogIsChosenWithTheMainProgramsChooser) {
    tray::TrayApp app(Tray);
    QString shown;
    // Queued before the call because chooseModemLog blocks in the dialog's own event loop. The
    // lambda runs inside that loop and rejects the dialog; without it the test would wait for a
    // user.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = QString::fromLatin1(dialog->metaObject()->className()) + ": " + dialog->windowTitle();
        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(app.chooseModemLog("Select modem name:"), "");
    EXPECT_EQ(shown, QStringLiteral("qtdesktop::ModemLogChooserDialog: Select modem name:"));
}

TEST_F(Windows, WithoutATraySayOnceWithoutBlockingThatMeteringGoesOn) {
    startTray();
    tray::TrayApp app(Tray);
    app.attach(monitor);
    // With a tray running there is nothing to say, and no box is made.
    EXPECT_EQ(app.noticeMissingTray(host), nullptr);
    host.trayRunning = false;
    // QPointer turns null when the box is destroyed, which lets the last line check that the box
    // did not outlive its OK.
    QPointer<QWidget> notice = app.noticeMissingTray(host);
    ASSERT_NE(notice, nullptr);
    auto* box = qobject_cast<QMessageBox*>(notice.data());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // A modal box would hold up the user until it was answered; this one only informs.
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Dialmeter"));
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->text(),
              QStringLiteral("No system tray was found, so the Dialmeter icon cannot be shown yet.\n\n"
                             "Dialmeter goes on metering your calls; its icon appears as soon as a "
                             "system tray runs."));
    // The icon was added all the same, so that it shows when a tray starts; the tick goes on.
    EXPECT_TRUE(host.shown);
    // Gives the log check something to find. The ten ticks match the Timer of 10, and a check
    // waiting at "capture" proves that metering runs while the notice is still open.
    writeFile(logPath, "12-17-2026 09:00:00.12 - Dialing.\r\n");
    tick(10);
    EXPECT_EQ(logCheck.waiting, "capture");
    box->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}

TEST_F(Windows, IconEventsReachTheMonitor) {
    startTray();
    tray::TrayApp app(Tray);
    app.attach(monitor);
    // Puts an empty file at the main program's path so that there is something to start. The
    // desktop object notes the start, and one double click must lead to exactly one.
    std::filesystem::create_directories(mainProgram.parent_path());
    writeFile(mainProgram, "");
    host.mouseMessage(iconbar::mouse::LeftDoubleClick);
    EXPECT_EQ(desktop.started.size(), 1u);
}

} // namespace

namespace {

// Each size must be listed by the icon itself, so none relies on scaling another. The middle
// pixel, (8, 8) at size 16, must not be fully transparent, which rules out an icon that exists but
// shows nothing there.
TEST(TrayIcons, DrawnForTheNotificationAreaSizes) {
    QIcon plain = tray::trayIcon();
    QIcon active = tray::trayActiveIcon();
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(active.isNull());
    for (int size : {16, 22, 32}) {
        EXPECT_TRUE(plain.availableSizes().contains(QSize(size, size))) << size;
        QImage a = plain.pixmap(size, size).toImage();
        QImage b = active.pixmap(size, size).toImage();
        EXPECT_NE(a, b) << size; // blinking shows a change at every size
        EXPECT_NE(a.pixelColor(size / 2, size / 2).alpha(), 0) << size;
    }
}

} // namespace
