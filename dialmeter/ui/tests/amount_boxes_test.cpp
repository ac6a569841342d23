/*
 * Types amounts into the boxes of the pages and dialogs in US and German notation, then checks
 * what reaches the settings and how it is shown again. Each AmountCase drives one run: the test
 * sets the locale and the settings, opens the window, lets typeAndStore() type and save, and
 * compares the stored text. Where the case gives a shown text, shownAgain() then opens the same
 * place anew and reads the box or list. Both functions branch on Box, so a new kind of box needs a
 * look at each.
 */
#include "support/UiFixture.h"

#include "dialogs/frmAddAccount.h"
#include "dialogs/frmPreConnect.h"
#include "qtdesktop/QtLocale.h"
#include "winglue/Reg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace uitest {
namespace {

// The amount boxes of the pages and dialogs, each typed into key by key as a user types.
enum class Box { Budget, MonthlyFee, UsageFee, DialPricePhone, DialPriceIsp, AccountMonthly, AccountCharges };

// One row of the table. For example, "250,50" typed under de_DE into the budget box must be stored
// as 250.50 under Monthly in [Budget], and come back as "250,50".
struct AmountCase {
    const char* locale;
    Box box;
    const char* typed;
    const char* section;
    const char* key;
    const char* stored; // in the form every reader of the key reads
    const char* shown;  // the stored amount as the box shows it again; nullptr: not shown again
};

class AmountBoxes : public UiFixture, public ::testing::WithParamInterface<AmountCase> {
protected:
    // Selecting everything makes the first key replace the old text. The keys go through the box's
    // own input handling, which setText would bypass, so a refused key shows up as a missing
    // character.
    static void typeKeys(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // click() toggles the check box, so this may be called only once per opened window; a second
    // call would switch it back. Pending events are handled before anything is typed.
    void unlockPhoneFees() {
        showPageOf(find<QCheckBox>("chkChangeOption"));
        find<QCheckBox>("chkChangeOption")->click();
        QCoreApplication::processEvents();
    }
    QDialog* openBudget() {
        find<QTabBar>("tbsOptions")->setCurrentIndex(1);
        find<QPushButton>("cmdBudget")->click();
        // The dialog is looked for after the click has returned, so it must still be open by then.
        // The visibility test passes over a hidden dialog of the same name.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("frmBudget") && widget->isVisible())
                return qobject_cast<QDialog*>(widget);
        // ADD_FAILURE is used because an ASSERT macro cannot stand in a function that returns a
        // value.
        ADD_FAILURE() << "no budget dialog";
        return nullptr;
    }
    // Types the amount into its box and stores it as the box's page or dialog does; answers
    // what the box showed.
    QString typeAndStore(const AmountCase& c) {
        const QString typed = QString::fromUtf8(c.typed);
        switch (c.box) {
        case Box::Budget: {
            QDialog* dialog = openBudget();
            auto* amount = testsupport::control<QLineEdit>(dialog, "txtBudget");
            typeKeys(amount, typed);
            // The text is read before cmdOk is clicked, while the dialog is certain to be still
            // there.
            const QString shown = amount->text();
            testsupport::control<QPushButton>(dialog, "cmdOk")->click();
            return shown;
        }
        case Box::MonthlyFee:
            unlockPhoneFees();
            // Unlike in the other branches, no button is clicked to store the amount; typing is
            // all that happens here.
            typeKeys(find<QLineEdit>("txtMonthlyFee"), typed);
            return find<QLineEdit>("txtMonthlyFee")->text();
        case Box::UsageFee: {
            unlockPhoneFees();
            // The test writes no fees beforehand, so the one added here is expected in section "1"
            // and as the first row of FeeList.
            find<QComboBox>("cmbCategory")->setCurrentText(QStringLiteral("Default"));
            typeKeys(find<QLineEdit>("txtCallRate"), typed);
            const QString shown = find<QLineEdit>("txtCallRate")->text();
            click("cmdAdd");
            return shown;
        }
        case Box::DialPricePhone:
        case Box::DialPriceIsp: {
            dialogs::frmPreConnect dialog(settings, desktop, locale);
            dialog.show();
            // The phone and ISP prices share one dialog and one way of saving. Only the box that
            // is typed into differs.
            testsupport::control<QLineEdit>(&dialog, "txtPreConnectStr")->setText(QStringLiteral("ATDT"));
            auto* box = testsupport::control<QLineEdit>(
                &dialog, c.box == Box::DialPricePhone ? "txtPreConnectFeeP" : "txtPreConnectFeeI");
            typeKeys(box, typed);
            const QString shown = box->text();
            testsupport::control<QPushButton>(&dialog, "cmdSave")->click();
            return shown;
        }
        case Box::AccountMonthly:
        case Box::AccountCharges: {
            dialogs::frmAddAccount dialog(settings, desktop, locale, reg, {});
            dialog.show();
            QTest::keyClicks(testsupport::control<QComboBox>(&dialog, "cmbAccountName"), "Home");
            auto* box = testsupport::control<QLineEdit>(&dialog, c.box == Box::AccountMonthly ? "txtMonthly"
                                                                                              : "txtCharges");
            typeKeys(box, typed);
            const QString shown = box->text();
            testsupport::control<QPushButton>(&dialog, "ApplyButton")->click();
            return shown;
        }
        }
        return {};
    }
    // The box's text when the stored amount is shown again.
    QString shownAgain(const AmountCase& c) {
        switch (c.box) {
        case Box::Budget: {
            QDialog* dialog = openBudget();
            const QString text = testsupport::control<QLineEdit>(dialog, "txtBudget")->text();
            // Closes the dialog without confirming it, as this visit only reads.
            dialog->reject();
            return text;
        }
        case Box::MonthlyFee:
            // Reopening the window makes sure the text comes from the settings and is not just
            // left over in the box.
            closeWindow();
            openWindow();
            return find<QLineEdit>("txtMonthlyFee")->text();
        case Box::UsageFee:
            closeWindow();
            openWindow();
            return find<QTreeWidget>("FeeList")->topLevelItem(0)->text(3);
        case Box::DialPricePhone:
        case Box::DialPriceIsp: {
            // The dialog is never shown, so its boxes have to be filled by the time the
            // constructor returns.
            dialogs::frmPreConnect dialog(settings, desktop, locale);
            return testsupport::control<QLineEdit>(
                       &dialog, c.box == Box::DialPricePhone ? "txtPreConnectFeeP" : "txtPreConnectFeeI")
                ->text();
        }
        // The account cases carry a null shown text, so the test does not call this function for
        // them.
        default:
            return {};
        }
    }

    // Base classes are constructed before members, so the fixture's dir already exists when these
    // paths are made from it.
    winglue::Reg reg{
        winglue::RegOptions{.storeFile = std::filesystem::path(dir.path().toStdString()) / "registry",
                            .peersDir = std::filesystem::path(dir.path().toStdString()) / "peers",
                            .moreConnectionNames = {},
                            .searchPath = ""}};
};

// Every amount box reads the user's decimal separator (and grouping) and stores the amount in
// the settings' form, which it shows again in the user's.
TEST_P(AmountBoxes, StoreTheSettingsFormOfAnAmountTypedInTheUsersForm) {
    const AmountCase& c = GetParam();
    // Set before openWindow(), so that the window is built with the conventions of the case.
    locale = qtdesktop::localeConventions(QLocale(QString::fromLatin1(c.locale)));
    writeSettings("[General]\nDecNumber=2\n");
    openWindow();
    // Counted once the window is open, so only beeps during typing and storing make a difference.
    const int beeps = desktop.beeps();
    EXPECT_EQ(typeAndStore(c), QString::fromUtf8(c.typed));
    EXPECT_EQ(desktop.beeps(), beeps); // no key of the amount was refused
    EXPECT_EQ(stored(c.section, c.key), c.stored);
    if (c.shown != nullptr) {
        EXPECT_EQ(shownAgain(c), QString::fromUtf8(c.shown));
    }
}

// Under de_DE the dot groups and the comma is the decimal sign: "1.215,5" is stored as 1215.5 and
// comes back as "1215,5", without the grouping and without a padded second decimal although
// DecNumber is 2. Likewise "1.234" means 1234 there, not a little over one.
INSTANTIATE_TEST_SUITE_P(
    EveryAmountBox, AmountBoxes,
    ::testing::Values(
        AmountCase{"en_US", Box::Budget, "250.50", "Budget", "Monthly", "250.50", "250.50"},
        AmountCase{"de_DE", Box::Budget, "250,50", "Budget", "Monthly", "250.50", "250,50"},
        AmountCase{"en_US", Box::MonthlyFee, "15.50", "General", "PhoneMonthly", "15.50", "15.50"},
        AmountCase{"de_DE", Box::MonthlyFee, "15,50", "General", "PhoneMonthly", "15.50", "15,50"},
        AmountCase{"de_DE", Box::MonthlyFee, "1.215,5", "General", "PhoneMonthly", "1215.5", "1215,5"},
        AmountCase{"en_US", Box::UsageFee, "0.07", "1", "Cost", "0.07", "0.07"},
        AmountCase{"de_DE", Box::UsageFee, "0,07", "1", "Cost", "0.07", "0,07"},
        AmountCase{"en_US", Box::DialPricePhone, "0.07", "Phone", "PreConnectFee", "0.07", "0.07"},
        AmountCase{"de_DE", Box::DialPricePhone, "0,07", "Phone", "PreConnectFee", "0.07", "0,07"},
        AmountCase{"en_US", Box::DialPriceIsp, "1,234.5", "ISP", "PreConnectFee", "1234.5", "1234.5"},
        AmountCase{"de_DE", Box::DialPriceIsp, "1.234,5", "ISP", "PreConnectFee", "1234.5", "1234,5"},
        AmountCase{"en_US", Box::AccountMonthly, "1,234", "ISP1", "Monthly", "1234", nullptr},
        AmountCase{"de_DE", Box::AccountMonthly, "1.234", "ISP1", "Monthly", "1234", nullptr},
        AmountCase{"de_DE", Box::AccountCharges, "7,5", "ISP1", "Charges", "7.5", nullptr}));

} // namespace
} // namespace uitest
