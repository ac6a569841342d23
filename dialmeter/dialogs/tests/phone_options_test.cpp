/*
 * Covers two dialogs that edit phone settings: one with a dial string and two prices, and one with
 * two pairs of radio buttons. Each test writes a settings file, opens the form on it, works the
 * controls and checks the stored keys. The price boxes and the dial string react to single
 * keystrokes, so those tests send keys and count the beeps of the recording desktop. In both
 * dialogs the file changes on confirmation and stays as it was on cancel.
 */
#include "support/dialog_test.h"

#include "dialogs/frmAdvPhoneOpt.h"
#include "dialogs/frmPreConnect.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

namespace {

// Opens the form with the default locale conventions on whatever file the test has set.
class DialOptionDialog : public DialogTest {
protected:
    std::unique_ptr<dialogs::frmPreConnect> open() {
        return std::make_unique<dialogs::frmPreConnect>(settings, desktop, engine::LocaleConventions{});
    }
};

TEST_F(DialOptionDialog, ShowsTheStoredTextsUnderItsLabels) {
    // The two prices share one key name in different sections, so they get different values, 250
    // and 150; a mix-up of the boxes would show.
    setFile("[General]\r\nPreConnect=ATDT\r\n[ISP]\r\nPreConnectFee=250\r\n[Phone]\r\nPreConnectFee=150\r\n");
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Option");
    EXPECT_EQ(control<QGroupBox>(form.get(), "Frame1")->title(), "Dial Option");
    EXPECT_EQ(control<QLabel>(form.get(), "Label19")->text(), "Dial string");
    EXPECT_EQ(control<QLabel>(form.get(), "lblPreConnectFee")->text(), "Price (Phone)");
    EXPECT_EQ(control<QLabel>(form.get(), "Label1")->text(), "Price (ISP)");
    EXPECT_EQ(control<QPushButton>(form.get(), "cmdSave")->text(), "Sa&ve");
    EXPECT_TRUE(control<QPushButton>(form.get(), "cmdSave")->isDefault());
    EXPECT_EQ(control<QPushButton>(form.get(), "cmdCancel")->text(), "Cancel");
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtPreConnectStr")->text(), "ATDT");
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtPreConnectFeeI")->text(), "250");
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtPreConnectFeeP")->text(), "150");
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtPreConnectStr")->property("helpContextId").toInt(), 13);
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtPreConnectFeeP")->property("helpContextId").toInt(), 14);
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtPreConnectFeeI")->property("helpContextId").toInt(), 15);
}

TEST_F(DialOptionDialog, APriceThatStopsBeingANumberBeepsAndComesBack) {
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        int beeps;
    };
    // Typing goes on after the stored price. An x is refused with one beep and the .5 behind it
    // still counts, giving 150.5. Of twenty nines, twelve fit after 150 to make fifteen figures,
    // and the other eight are refused one by one, hence eight beeps.
    const Case cases[] = {
        {"txtPreConnectFeeP", "a", "150", 1},
        {"txtPreConnectFeeI", "a", "250", 1},
        {"txtPreConnectFeeP", ".5", "150.5", 0},
        {"txtPreConnectFeeP", "x.5", "150.5", 1},
        // figures beyond the range of amounts are refused as a letter is
        {"txtPreConnectFeeP", "99999999999999999999", "150999999999999", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        setFile("[ISP]\r\nPreConnectFee=250\r\n[Phone]\r\nPreConnectFee=150\r\n");
        // The counter outlives the form, so each case sets it back to zero.
        desktop.beeps = 0;
        auto form = open();
        QTest::keyClicks(control<QLineEdit>(form.get(), c.box), c.typed);
        EXPECT_EQ(control<QLineEdit>(form.get(), c.box)->text(), c.shown);
        EXPECT_EQ(desktop.beeps, c.beeps);
    }
}

TEST_F(DialOptionDialog, DeleteOnAnEmptyDialStringDisablesSave) {
    setFile("[General]\r\nPreConnect=AT\r\n");
    auto form = open();
    auto* dial = control<QLineEdit>(form.get(), "txtPreConnectStr");
    auto* save = control<QPushButton>(form.get(), "cmdSave");
    // Puts the cursor behind the text without selecting it, so that each Backspace removes one
    // letter of AT.
    dial->end(false);
    QTest::keyClick(dial, Qt::Key_Backspace);
    QTest::keyClick(dial, Qt::Key_Backspace);
    EXPECT_EQ(dial->text(), "");
    // Emptying the field with Backspace leaves Save usable. It takes a Delete pressed in the field
    // while it is already empty to disable Save and beep.
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(desktop.beeps, 0);
    QTest::keyClick(dial, Qt::Key_Delete);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(desktop.beeps, 1);
    QTest::keyClicks(dial, "A");
    // Any text in the field makes Save usable again, here a single letter.
    EXPECT_TRUE(save->isEnabled());
    // The cursor stands behind the A, so Delete removes nothing, but the field holds text and the
    // key passes quietly.
    QTest::keyClick(dial, Qt::Key_Delete); // not empty: no beep
    EXPECT_EQ(desktop.beeps, 1);
}

TEST_F(DialOptionDialog, SaveWritesTheThreeTextsAndCancelNothing) {
    setFile("[General]\r\nPreConnect=AT\r\n");
    const std::string before = file();
    auto cancelled = open();
    // Leaves an unsaved price in the form, so the unchanged file shows that Cancel drops it.
    QTest::keyClicks(control<QLineEdit>(cancelled.get(), "txtPreConnectFeeP"), "9");
    click(cancelled.get(), "cmdCancel");
    EXPECT_EQ(file(), before);

    auto form = open();
    // The typed letters go behind the stored AT, which gives ATDT.
    QTest::keyClicks(control<QLineEdit>(form.get(), "txtPreConnectStr"), "DT");
    QTest::keyClicks(control<QLineEdit>(form.get(), "txtPreConnectFeeP"), "125.5");
    click(form.get(), "cmdSave");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(stored("General", "PreConnect"), "ATDT");
    EXPECT_EQ(stored("Phone", "PreConnectFee"), "125.5");
    EXPECT_NE(file().find("[ISP]\r\nPreConnectFee=\r\n"),
              std::string::npos); // an empty price is stored empty
    // Money counts ten thousand units to one whole, so 125.5 is 1255000 units.
    EXPECT_EQ(form->phonePreConnectFee(), settings::Money::fromUnits(1255000));
    // An empty price reads back as a zero amount although the file keeps it as empty text.
    EXPECT_EQ(form->ispPreConnectFee(), settings::Money{});
}

// Adds nothing to the shared fixture; it gives these tests a group name of their own.
class AdvancedPhoneOptionDialog : public DialogTest {};

TEST_F(AdvancedPhoneOptionDialog, CaptionsAndFrames) {
    dialogs::frmAdvPhoneOpt form(settings);
    EXPECT_EQ(form.windowTitle(), "Advanced phone option");
    EXPECT_EQ(control<QGroupBox>(&form, "frameAdvPhoneOpt1")->title(),
              "If holiday is found in the sunday list");
    EXPECT_EQ(control<QGroupBox>(&form, "frameAdvPhoneOpt0")->title(),
              "If special day is found in the holiday list");
    EXPECT_EQ(control<QRadioButton>(&form, "optHoliday0")->text(), "Use sunday");
    EXPECT_EQ(control<QRadioButton>(&form, "optHoliday1")->text(), "Use holiday");
    EXPECT_EQ(control<QRadioButton>(&form, "optSpcDay0")->text(), "Use holiday");
    EXPECT_EQ(control<QRadioButton>(&form, "optSpcDay1")->text(), "Use special day");
    EXPECT_EQ(control<QPushButton>(&form, "cmdAdvPhoneOpt0")->text(), "&Ok");
    EXPECT_TRUE(control<QPushButton>(&form, "cmdAdvPhoneOpt0")->isDefault());
    EXPECT_EQ(control<QPushButton>(&form, "cmdAdvPhoneOpt1")->text(), "&Cancel");
}

TEST_F(AdvancedPhoneOptionDialog, OpensOnTheStoredChoices) {
    struct Case {
        const char* file;
        bool holidayFirst, spcDayFirst; // whether the buttons of index 0 are chosen
    };
    // True and False are read in any mix of capitals, and words such as yes or maybe leave the
    // default, which is button 0. One key of a pair is enough: optHoliday0=False alone chooses
    // button 1, and so does optSpcDay1=True alone for the other pair.
    const Case cases[] = {
        {"", true, true},
        {"[General]\r\noptHoliday0=False\r\noptHoliday1=True\r\noptSpcDay0=False\r\noptSpcDay1=True\r\n",
         false, false},
        {"[General]\r\noptHoliday0=true\r\noptHoliday1=false\r\noptSpcDay0=TRUE\r\noptSpcDay1=FALSE\r\n",
         true, true},
        {"[General]\r\noptHoliday0=yes\r\noptHoliday1=maybe\r\n", true, true},
        {"[General]\r\noptHoliday0=False\r\n", false, true},
        {"[General]\r\noptSpcDay1=True\r\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        setFile(c.file);
        dialogs::frmAdvPhoneOpt form(settings);
        EXPECT_EQ(control<QRadioButton>(&form, "optHoliday0")->isChecked(), c.holidayFirst);
        // The buttons of a pair exclude each other, so exactly one must be chosen even if the file
        // names just one of them or neither.
        EXPECT_EQ(control<QRadioButton>(&form, "optHoliday1")->isChecked(), !c.holidayFirst);
        EXPECT_EQ(control<QRadioButton>(&form, "optSpcDay0")->isChecked(), c.spcDayFirst);
        EXPECT_EQ(control<QRadioButton>(&form, "optSpcDay1")->isChecked(), !c.spcDayFirst);
    }
}

TEST_F(AdvancedPhoneOptionDialog, OkWritesBothButtonsOfEachPairAndCancelNothing) {
    {
        // This form lives in its own block, so it is gone before the second one opens. The
        // cancelled choice was not stored, which is why the same button is clicked again below.
        dialogs::frmAdvPhoneOpt form(settings);
        control<QRadioButton>(&form, "optHoliday1")->click();
        click(&form, "cmdAdvPhoneOpt1");
        EXPECT_EQ(file(), "");
    }
    dialogs::frmAdvPhoneOpt form(settings);
    control<QRadioButton>(&form, "optHoliday1")->click();
    click(&form, "cmdAdvPhoneOpt0");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(stored("General", "optHoliday0"), "False");
    EXPECT_EQ(stored("General", "optHoliday1"), "True");
    // The pair that was not touched is written too, with its default choice, so the file
    // afterwards holds all four keys.
    EXPECT_EQ(stored("General", "optSpcDay0"), "True");
    EXPECT_EQ(stored("General", "optSpcDay1"), "False");
}

} // namespace
