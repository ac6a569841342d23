/*
 * Drives the add and edit account dialogs against a temporary settings file, a temporary directory
 * of pppd peers and a desktop that records beeps and messages. The dialogs take connection names
 * from the registry object, fees from two text boxes, and write numbered ISP sections plus the
 * ISPFeeIdx count. Each test sets the file, fills the controls by object name, presses a button
 * and compares the stored keys with the rows the dialog reports. The two dialogs differ for an
 * empty fee: adding stores it empty, editing stores 0.
 */
#include "support/dialog_test.h"

#include "dialogs/frmAddAccount.h"
#include "dialogs/frmEditAccount.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using dialogs::AccountRow;

// Prepares two peers, Office and Home, as empty files: their names alone are what the dialogs
// offer. Office is written first, so a list starting with Home shows that the names are sorted.
class AccountDialogs : public DialogTest {
protected:
    AccountDialogs() {
        std::filesystem::create_directory(tmp.dir() / "peers");
        for (const char* peer : {"Office", "Home"})
            TempDir::write((tmp.dir() / "peers" / peer).string(), "");
    }
    // The names in listed are those the caller's account list already holds; the dialog refuses to
    // add them again.
    std::unique_ptr<dialogs::frmAddAccount> openAdd(QStringList listed = {}) {
        return std::make_unique<dialogs::frmAddAccount>(settings, desktop, locale, reg, listed);
    }
    // The number picks the ISP section that OK rewrites, and current fills the fields, so the row
    // shown need not match what the file holds.
    std::unique_ptr<dialogs::frmEditAccount> openEdit(int number, const AccountRow& current) {
        return std::make_unique<dialogs::frmEditAccount>(settings, desktop, locale, reg, number, current);
    }
    static void choose(QWidget* form, const QString& name) {
        // findText gives -1 for a name that is not offered, and index -1 clears the choice. The
        // case with an empty name relies on this to press Apply with nothing chosen.
        auto* names = form->findChild<QComboBox*>("cmbAccountName");
        names->setCurrentIndex(names->findText(name));
    }
    static void type(QWidget* form, const char* box, const QString& text) {
        // Sends the text key by key, so the box judges every keystroke; setText would put the
        // whole string in at once.
        QTest::keyClicks(form->findChild<QLineEdit*>(box), text);
    }
    static QString text(QWidget* form, const char* box) { return form->findChild<QLineEdit*>(box)->text(); }

    engine::LocaleConventions locale;
    // Member initialisers run before the constructor body, so reg receives the peers path before
    // that directory exists. The names must therefore be read later than the construction of reg.
    winglue::Reg reg{winglue::RegOptions{.storeFile = tmp.dir() / "registry",
                                         .peersDir = tmp.dir() / "peers",
                                         .moreConnectionNames = {},
                                         .searchPath = ""}};
};

TEST_F(AccountDialogs, BothOfferTheDialupConnectionsWithTheirLabelsAndButtons) {
    auto add = openAdd();
    auto edit = openEdit(1, {"Home", "1", "2"});
    for (QWidget* form : {static_cast<QWidget*>(add.get()), static_cast<QWidget*>(edit.get())}) {
        auto* names = control<QComboBox>(form, "cmbAccountName");
        ASSERT_EQ(names->count(), 2);
        EXPECT_EQ(names->itemText(0), "Home");
        EXPECT_EQ(names->itemText(1), "Office");
        EXPECT_EQ(control<QLabel>(form, "Label1")->text(), "Name");
        EXPECT_EQ(control<QLabel>(form, "Label2")->text(), "Monthly");
        EXPECT_EQ(control<QLabel>(form, "Label3")->text(), "Charges (/hour)");
        EXPECT_EQ(control<QPushButton>(form, "OKButton")->text(), "&OK");
        EXPECT_TRUE(control<QPushButton>(form, "OKButton")->isDefault());
        EXPECT_EQ(control<QPushButton>(form, "CancelButton")->text(), "&Cancel");
    }
    EXPECT_EQ(add->windowTitle(), "Add account");
    EXPECT_EQ(control<QPushButton>(add.get(), "ApplyButton")->text(), "&Apply");
    // Adding starts with nothing chosen, while editing starts on the account's own name.
    EXPECT_EQ(control<QComboBox>(add.get(), "cmbAccountName")->currentIndex(), -1);
    EXPECT_EQ(edit->windowTitle(), "Edit account");
    EXPECT_EQ(edit->findChild<QPushButton*>("ApplyButton"), nullptr);
    EXPECT_EQ(control<QComboBox>(edit.get(), "cmbAccountName")->currentText(), "Home");
    EXPECT_EQ(text(edit.get(), "txtMonthly"), "1");
}

TEST_F(AccountDialogs, OfferThePppdPeersAndNetworkManagersConnectionsTogether) {
    winglue::Reg both{
        winglue::RegOptions{.storeFile = tmp.dir() / "registry",
                            .peersDir = tmp.dir() / "peers",
                            .moreConnectionNames =
                                [] {
                                    return std::vector<std::string>{"Mobile Provider", "DSL at home"};
                                },
                            .searchPath = ""}};
    dialogs::frmAddAccount form(settings, desktop, locale, both, {});
    auto* names = control<QComboBox>(&form, "cmbAccountName");
    QStringList offered;
    for (int index = 0; index < names->count(); ++index)
        offered << names->itemText(index);
    // Both sources end up in one sorted list: "DSL at home" from the callback comes before Home
    // from the peers directory.
    EXPECT_EQ(offered, (QStringList{"DSL at home", "Home", "Mobile Provider", "Office"}));
    EXPECT_FALSE(names->isEditable());
    EXPECT_EQ(form.findChild<QLabel*>("lblNoConnections"), nullptr);
    choose(&form, "Mobile Provider");
    click(&form, "ApplyButton");
    EXPECT_EQ(stored("ISP1", "Acc"), "Mobile Provider");
}

// With no connection to pick, the dialogs say why and take a typed name.
TEST_F(AccountDialogs, WithNoConnectionsTheNameIsTypedAndTheDialogSaysWhy) {
    // The no-peers directory is not created and there is no callback for further names, so neither
    // source yields a connection.
    winglue::Reg none{winglue::RegOptions{.storeFile = tmp.dir() / "registry",
                                          .peersDir = tmp.dir() / "no-peers",
                                          .moreConnectionNames = {},
                                          .searchPath = ""}};
    dialogs::frmAddAccount add(settings, desktop, locale, none, {"Listed"});
    // Needed for the isVisible check: a label in a dialog that is not shown does not count as
    // visible.
    add.show();
    auto* names = control<QComboBox>(&add, "cmbAccountName");
    ASSERT_TRUE(names->isEditable());
    EXPECT_EQ(names->count(), 0);
    auto* why = control<QLabel>(&add, "lblNoConnections");
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), dialogs::noConnectionsText());
    EXPECT_TRUE(why->text().contains("/etc/ppp/peers"));

    names->setFocus();
    QTest::keyClicks(names, "  provider ");
    type(&add, "txtMonthly", "10");
    click(&add, "ApplyButton");
    // The blanks typed around the name are trimmed before it is stored.
    EXPECT_EQ(stored("ISP1", "Acc"), "provider");
    EXPECT_EQ(stored("ISP1", "Monthly"), "10");
    EXPECT_EQ(names->currentText(), ""); // cleared for the next one
    QTest::keyClicks(names, "Listed");
    click(&add, "ApplyButton"); // a name the list holds is still skipped
    EXPECT_EQ(stored("General", "ISPFeeIdx"), "1");
    click(&add, "ApplyButton"); // and so is no name
    EXPECT_EQ(stored("General", "ISPFeeIdx"), "1");

    dialogs::frmEditAccount edit(settings, desktop, locale, none, 1, {"provider", "10", ""});
    auto* editNames = control<QComboBox>(&edit, "cmbAccountName");
    EXPECT_EQ(editNames->currentText(), "provider");
    // The box opens holding "provider", so it is emptied first; otherwise the typed name would be
    // mixed with the old one.
    editNames->clearEditText();
    QTest::keyClicks(editNames, "provider2");
    click(&edit, "OKButton");
    EXPECT_EQ(stored("ISP1", "Acc"), "provider2");
}

// A fee box accepts a keystroke while the text still reads as a number. Otherwise it beeps and
// shows the last accepted value rounded to a whole number, which is why the remembered value can
// differ from the text on screen.
TEST_F(AccountDialogs, FeeBoxesTakeNumbersAndPutBackTheLastWholeNumberWithABeep) {
    struct Case {
        const char* typed;
        const char* shown;
        int beeps;
        int remembered;
    };
    // Halves round to the even neighbour: 7.5 is remembered as 8 but 6.5 as 6, so typing x after
    // 7.5 leaves 8. Of eleven nines the first nine are accepted, and the tenth and eleventh are
    // each refused with a beep, which makes two. A thousands separator is accepted, and 1,000 is
    // remembered as 1000. With nothing accepted before, a refused x leaves 0.
    const Case cases[] = {
        {"12a", "12", 1, 12},        {"7.5", "7.5", 0, 8}, {"6.5", "6.5", 0, 6},
        {"7.5x", "8", 1, 8},         {"x", "0", 1, 0},     {"99999999999", "999999999", 2, 999999999},
        {"1,000", "1,000", 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (const char* box : {"txtMonthly", "txtCharges"}) {
            // The desktop is shared by all cases, so its counter must start again for each box.
            desktop.beeps = 0;
            auto form = openAdd();
            type(form.get(), box, c.typed);
            EXPECT_EQ(text(form.get(), box), c.shown);
            EXPECT_EQ(desktop.beeps, c.beeps);
            // What the box remembers shows when the next keystroke is refused.
            type(form.get(), box, "z");
            EXPECT_EQ(text(form.get(), box), QString::number(c.remembered));
        }
    }
}

TEST_F(AccountDialogs, AddWritesTheNextSectionAndKeepsEmptyFeesEmpty) {
    // With a count of 3, the next account must go to ISP4 and the count must become 4.
    setFile("[General]\r\nISPFeeIdx=3\r\n[ISP1]\r\nAcc=A\r\n[ISP2]\r\nAcc=B\r\n[ISP3]\r\nAcc=C\r\n");
    auto form = openAdd({"A", "B", "C"});
    std::vector<AccountRow> signalled;
    QObject::connect(form.get(), &dialogs::frmAddAccount::accountAdded,
                     [&signalled](const AccountRow& row) { signalled.push_back(row); });
    choose(form.get(), "Home");
    click(form.get(), "ApplyButton");
    EXPECT_EQ(stored("General", "ISPFeeIdx"), "4");
    EXPECT_EQ(stored("ISP4", "Acc"), "Home");
    // Searches the raw text, because the keys must be present with nothing after the equals sign;
    // the row signalled for the same account carries "0" for both fees.
    EXPECT_NE(file().find("[ISP4]\r\nAcc=Home\r\nMonthly=\r\nCharges=\r\n"), std::string::npos);
    EXPECT_EQ(signalled, (std::vector<AccountRow>{{"Home", "0", "0"}}));
    // Apply clears the choice and leaves the dialog usable, so the second account below can be
    // added from the same form.
    EXPECT_EQ(control<QComboBox>(form.get(), "cmbAccountName")->currentIndex(), -1);

    choose(form.get(), "Office");
    type(form.get(), "txtMonthly", "25000");
    type(form.get(), "txtCharges", "3000");
    click(form.get(), "OKButton");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(stored("General", "ISPFeeIdx"), "5");
    EXPECT_EQ(stored("ISP5", "Monthly"), "25000");
    EXPECT_EQ(stored("ISP5", "Charges"), "3000");
    // The rows gathered over the life of the dialog cover both Apply and OK, in the order of
    // adding.
    EXPECT_EQ(form->added(), (std::vector<AccountRow>{{"Home", "0", "0"}, {"Office", "25000", "3000"}}));
}

TEST_F(AccountDialogs, AddSkipsANameTheListHoldsOrNoNameAndClearsTheFields) {
    struct Case {
        const char* name;
        const char* chosen;
    };
    // Home is refused because the caller listed it, Office because this same dialog added it a
    // moment before, and the empty name because nothing is chosen.
    for (const Case& c : {Case{"listed", "Home"}, Case{"added before", "Office"}, Case{"none", ""}}) {
        SCOPED_TRACE(c.name);
        setFile("[General]\r\nISPFeeIdx=1\r\n[ISP1]\r\nAcc=Home\r\n");
        auto form = openAdd({"Home"});
        choose(form.get(), "Office");
        click(form.get(), "ApplyButton");
        // Taken after the first Apply, so that the comparison covers the refused attempt alone.
        const std::string before = file();
        choose(form.get(), c.chosen);
        type(form.get(), "txtMonthly", "5");
        click(form.get(), "ApplyButton");
        EXPECT_EQ(file(), before);
        EXPECT_EQ(control<QComboBox>(form.get(), "cmbAccountName")->currentIndex(), -1);
        // The typed fee is cleared although nothing was stored.
        EXPECT_EQ(text(form.get(), "txtMonthly"), "");
    }
}

TEST_F(AccountDialogs, EditRewritesItsSectionWithZeroForAnEmptyFee) {
    setFile(
        "[General]\r\nISPFeeIdx=2\r\n[ISP1]\r\nAcc=Home\r\nMonthly=\r\nCharges=\r\n[ISP2]\r\nAcc=Work\r\n");
    auto form = openEdit(1, {"Home", "", ""});
    click(form.get(), "OKButton");
    EXPECT_EQ(stored("ISP1", "Acc"), "Home");
    EXPECT_EQ(stored("ISP1", "Monthly"), "0");
    EXPECT_EQ(stored("ISP1", "Charges"), "0");
    // Editing rewrites a section in place, so the count stays as it was.
    EXPECT_EQ(stored("General", "ISPFeeIdx"), "2");
    EXPECT_EQ(form->edited(), (AccountRow{"Home", "0", "0"}));

    auto other = openEdit(2, {"Work", "10", "20"});
    // A name the system no longer lists stays offered, so the account keeps it.
    EXPECT_EQ(control<QComboBox>(other.get(), "cmbAccountName")->currentText(), "Work");
    choose(other.get(), "Office");
    // Without this the typed figures would join the old fee, and 20 followed by 35 would not give
    // 35.
    control<QLineEdit>(other.get(), "txtCharges")->clear();
    type(other.get(), "txtCharges", "35");
    click(other.get(), "OKButton");
    EXPECT_EQ(stored("ISP2", "Acc"), "Office");
    EXPECT_EQ(stored("ISP2", "Monthly"), "10");
    EXPECT_EQ(stored("ISP2", "Charges"), "35");
}

TEST_F(AccountDialogs, CancelStoresNothingAndAMissingAccountIsReported) {
    setFile("[General]\r\nISPFeeIdx=1\r\n[ISP1]\r\nAcc=Home\r\n");
    const std::string before = file();
    auto add = openAdd();
    choose(add.get(), "Office");
    click(add.get(), "CancelButton");
    auto edit = openEdit(1, {"Home", "1", "1"});
    click(edit.get(), "CancelButton");
    EXPECT_EQ(file(), before);

    // The file counts one account, so section 2 does not exist. OK must then report error 9 and
    // leave the file alone instead of creating the section.
    auto gone = openEdit(2, {"Work", "1", "1"});
    click(gone.get(), "OKButton");
    EXPECT_EQ(file(), before);
    // A single message in all also shows that the two cancelled dialogs reported nothing.
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Error number: 9\nSubscript out of range");
    EXPECT_EQ(desktop.messages[0].icon, winglue::MsgIcon::Critical);
}

} // namespace
