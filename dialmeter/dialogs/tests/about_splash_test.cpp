/*
 * Checks the splash widget and the about box by finding their controls by object name and pressing
 * them as a user would. The about box gets its settings from the shared fixture and a recording
 * opener in place of the desktop's, so links can be checked without starting a browser. The later
 * tests follow the OK button through a first run, a repeated run and a plain opening, comparing
 * the callbacks, the OldUser key and the lifetime of the dialog.
 */
#include "support/dialog_test.h"

#include "dialogs/MainDialogsImpl.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmSplash.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Keeps each address it is asked to open and reports success, so a test can compare the whole list
// afterwards.
class RecordingUrlOpener : public dialogs::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url.toString());
        return true;
    }
    std::vector<QString> opened;
};

class AboutBox : public DialogTest {
protected:
    RecordingUrlOpener urls;
};

TEST(Splash, ShowsTitleVersionPlatformAndTheNotice) {
    dialogs::frmSplash splash;
    EXPECT_EQ(splash.findChild<QLabel*>("lblProductName")->text(), "Dialmeter");
    // The version macro must expand to a string literal, because it is joined to the text before
    // it at compile time.
    EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "Version " DIALMETER_VERSION);
    EXPECT_EQ(splash.findChild<QLabel*>("lblPlatform")->text(), QSysInfo::prettyProductName());
    EXPECT_FALSE(splash.findChild<QLabel*>("lblCompany")->text().isEmpty());
    EXPECT_FALSE(splash.findChild<QLabel*>("lblCopyright")->text().isEmpty());
    EXPECT_FALSE(splash.findChild<QLabel*>("imgLogo")->pixmap().isNull());
    splash.setNotice("Wait while searching...");
    EXPECT_EQ(splash.findChild<QLabel*>("lblNotifyUser")->text(), "Wait while searching...");
}

TEST_F(AboutBox, ShowsTitleVersionAndTheTermsFirst) {
    dialogs::frmAbout about(settings, urls);
    EXPECT_EQ(about.windowTitle(), "About Dialmeter");
    EXPECT_EQ(control<QLabel>(&about, "lblTitle")->text(), "Dialmeter");
    EXPECT_EQ(control<QLabel>(&about, "lblVersion")->text(), "Version " DIALMETER_VERSION);
    EXPECT_EQ(control<QPushButton>(&about, "cmdOK")->text(), "OK");
    EXPECT_EQ(control<QPushButton>(&about, "cmdCredits")->text(),
              "I also thank to these persons who make this program possible.");
    EXPECT_FALSE(control<QPlainTextEdit>(&about, "txtDisclaimer")->toPlainText().isEmpty());
    // The timer is set up with its 50 ms interval from the start, but stays idle until the credits
    // are shown.
    EXPECT_FALSE(control<QTimer>(&about, "tmrAbout0")->isActive());
    EXPECT_EQ(control<QTimer>(&about, "tmrAbout0")->interval(), 50);
    for (const char* name : {"lblBy", "Label1", "Label2", "Label3", "lblURL", "Line10", "Line11",
                             "fraCredits", "picCredits", "lblCredits"})
        EXPECT_NE(about.findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(AboutBox, TheCreditsButtonSwitchesToTheScrollingCreditsAndBack) {
    dialogs::frmAbout about(settings, urls);
    // A child counts as visible only when its window is shown, so the isVisible checks below
    // depend on this call.
    about.show();
    auto* credits = control<QPushButton>(&about, "cmdCredits");
    auto* timer = control<QTimer>(&about, "tmrAbout0");
    credits->click();
    EXPECT_EQ(credits->text(), "Back");
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(control<QFrame>(&about, "fraCredits")->isVisible());
    EXPECT_FALSE(control<QPlainTextEdit>(&about, "txtDisclaimer")->isVisible());
    credits->click();
    EXPECT_EQ(credits->text(), "I also thank to these persons who make this program possible.");
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(control<QFrame>(&about, "fraCredits")->isVisible());
    EXPECT_TRUE(control<QPlainTextEdit>(&about, "txtDisclaimer")->isVisible());
}

TEST_F(AboutBox, CreditsMoveUpAPixelATickAndComeBackFromBelow) {
    dialogs::frmAbout about(settings, urls);
    about.show();
    control<QPushButton>(&about, "cmdCredits")->click();
    auto* label = control<QLabel>(&about, "lblCredits");
    auto* area = control<QWidget>(&about, "picCredits");
    EXPECT_EQ(label->y(), 0);
    // The tick handler is called directly, so the movement is counted in calls and not in elapsed
    // time: two calls give -2.
    about.tmrAbout_Timer();
    about.tmrAbout_Timer();
    EXPECT_EQ(label->y(), -2);
    // At minus its own height the label has just left the top of the area. The next tick brings it
    // back at the bottom, one pixel up: an area 60 high gives max(60, 80) - 1 = 79, one 200 high
    // gives 199.
    label->move(label->x(), -label->height());
    about.tmrAbout_Timer();
    EXPECT_EQ(label->y(), std::max(area->height(), 80) - 1);
}

TEST_F(AboutBox, TheWebAddressOpensWithTheDesktopsOpener) {
    dialogs::frmAbout about(settings, urls);
    auto* url = control<QLabel>(&about, "lblURL");
    EXPECT_TRUE(url->text().contains("https://example.org/dialmeter"));
    // Emitting the signal stands in for a mouse click on the link, whose position would depend on
    // the font.
    emit url->linkActivated("https://example.org/dialmeter");
    EXPECT_EQ(urls.opened, std::vector<QString>{"https://example.org/dialmeter"});
}

TEST_F(AboutBox, OkOnAFirstRunHandsTheStartOnAndLeavesOldUserToIt) {
    struct Case {
        const char* file;
        bool firstRun;
    };
    // A missing OldUser and a stored 0 both count as a first run; a stored 1 does not, and then
    // the completion must not be called.
    for (const Case& c : {Case{"", true}, Case{"[General]\r\nOldUser=0\r\n", true},
                          Case{"[General]\r\nOldUser=1\r\n", false}}) {
        SCOPED_TRACE(c.file);
        setFile(c.file);
        int completions = 0;
        // A marker no settings file here holds: if the completion were never called, the
        // comparison with the stored value below would fail.
        std::string oldUserDuringStart = "unset";
        auto* about = dialogs::showFirstRunAbout(settings, urls, [&] {
            ++completions;
            oldUserDuringStart = stored("General", "OldUser");
        });
        // QPointer turns null when the dialog is destroyed, where a raw pointer would dangle.
        QPointer<dialogs::frmAbout> alive(about);
        EXPECT_TRUE(about->isVisible());
        control<QPushButton>(about, "cmdOK")->click();
        EXPECT_EQ(completions, c.firstRun ? 1 : 0);
        if (c.firstRun) {
            EXPECT_NE(oldUserDuringStart, "1");
            // The value after OK equals the one seen inside the completion, so the dialog itself
            // did not write the key afterwards.
            EXPECT_EQ(stored("General", "OldUser"), oldUserDuringStart);
        } else {
            EXPECT_EQ(stored("General", "OldUser"), "1");
        }
        // Deferred deletions normally wait for an event loop; this delivers them now so that the
        // check below can see the result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()); // it deletes itself once closed
    }
}

TEST_F(AboutBox, OkFromTheMenuJustCloses) {
    setFile("[General]\r\nOldUser=1\r\n");
    const std::string before = file();
    dialogs::frmAbout about(settings, urls);
    bool started = false;
    QObject::connect(&about, &dialogs::frmAbout::firstStartConfirmed, [&started] { started = true; });
    about.show();
    // Opening the credits first starts the timer, so the check below proves that OK stops it.
    control<QPushButton>(&about, "cmdCredits")->click();
    control<QPushButton>(&about, "cmdOK")->click();
    EXPECT_FALSE(started);
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(control<QTimer>(&about, "tmrAbout0")->isActive());
    EXPECT_EQ(file(), before);
}

} // namespace
