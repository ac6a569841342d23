/*
 * Builds the name list and the two fee boxes, and moves an account between them and an AccountRow.
 * The constructor decides once, from the number of connections found, whether the name is picked
 * or typed; name() and clear() later read that choice back from the combo box. show() fills the
 * controls, shownRow() reads them as displayed, and storedFee() turns a displayed fee into the
 * settings' form.
 */
#include "dialogs/AccountFields.h"

#include "FormControls.h"
#include "dialogs/DialupNames.h"

#include "engine/NumberFormat.h"
#include "qtdesktop/Controls.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace dialogs {

// The controls are children of the form, which deletes them. The grid has no parent until the
// form's layout takes it.
AccountFields::AccountFields(QDialog* form, winglue::DesktopServices& desktop,
                             const engine::LocaleConventions& locale, winglue::Reg& reg)
    : grid(new QGridLayout), cmbAccountName(new QComboBox(form)), txtMonthly(namedBox(form, "txtMonthly")),
      txtCharges(namedBox(form, "txtCharges")), m_monthlyRule(engine::wholeFeeRule(locale)),
      m_chargesRule(engine::wholeFeeRule(locale)) {
    qtdesktop::followRule(txtMonthly, m_monthlyRule, desktop);
    qtdesktop::followRule(txtCharges, m_chargesRule, desktop);
    cmbAccountName->setObjectName("cmbAccountName");
    cmbAccountName->setMinimumContentsLength(20);
    for (const std::string& name : dialupConnectionNames(reg))
        cmbAccountName->addItem(QString::fromStdString(name));
    // With no connection to pick, the name is typed, and the dialog says why the list is empty.
    const bool typed = cmbAccountName->count() == 0;
    // Fixed here for the dialog's life: a name that show() adds later does not turn a typed list
    // back into a picked one.
    cmbAccountName->setEditable(typed);
    // A combo box selects its first item by itself when it is filled. Without this reset, name()
    // would answer the first connection although nobody had picked it.
    cmbAccountName->setCurrentIndex(-1);
    qtdesktop::describe(cmbAccountName, "Account name",
                        typed ? "Type the name of the dial-up connection"
                              : "The dial-up connection of the account");
    qtdesktop::describe(txtMonthly, "Monthly fee", "What the provider charges a month, a whole amount");
    qtdesktop::describe(txtCharges, "Charge per hour",
                        "What the provider charges an hour online, a whole amount");

    grid->addWidget(buddyLabel(form, "Label1", "Name", cmbAccountName), 0, 0);
    grid->addWidget(cmbAccountName, 0, 1);
    // The note takes a row of its own and pushes the fees down: they stand in rows 2 and 3 with
    // it, in rows 1 and 2 without it.
    int row = 1;
    if (typed) {
        lblNoConnections = new QLabel(noConnectionsText(), form);
        lblNoConnections->setObjectName("lblNoConnections");
        lblNoConnections->setWordWrap(true);
        grid->addWidget(lblNoConnections, row++, 1);
    }
    grid->addWidget(buddyLabel(form, "Label2", "Monthly", txtMonthly), row, 0);
    grid->addWidget(txtMonthly, row++, 1);
    grid->addWidget(buddyLabel(form, "Label3", "Charges (/hour)", txtCharges), row, 0);
    grid->addWidget(txtCharges, row, 1);
}

QString noConnectionsText() {
    return QStringLiteral("No dial-up connection was found: no pppd peer in /etc/ppp/peers and no "
                          "NetworkManager mobile broadband, PPPoE or Bluetooth connection. Type the "
                          "connection's name as it dials.");
}

// Typed text counts without any item being current, so the index matters only for a picked name,
// which comes back exactly as listed.
QString AccountFields::name() const {
    if (cmbAccountName->isEditable())
        return cmbAccountName->currentText().trimmed();
    return cmbAccountName->currentIndex() < 0 ? QString() : cmbAccountName->currentText();
}

QString AccountFields::monthly() const {
    return txtMonthly->text().isEmpty() ? QStringLiteral("0") : txtMonthly->text();
}

QString AccountFields::charges() const {
    return txtCharges->text().isEmpty() ? QStringLiteral("0") : txtCharges->text();
}

// The monthly rule can serve both boxes because both rules are made by the same
// wholeFeeRule(locale) call. If one of them gets a different rule, this needs to know which box
// the text came from.
std::string AccountFields::storedFee(const QString& shown) const {
    return m_monthlyRule.stored(shown.toStdString());
}

AccountRow AccountFields::shownRow() const {
    return AccountRow{name(), monthly(), charges()};
}

void AccountFields::show(const AccountRow& row) {
    // The match is exact and case-sensitive, so a name that differs only in case is added as a new
    // item. With three items listed, the added one gets index 3. An empty name is not added, and
    // normally leaves nothing selected.
    int index = cmbAccountName->findText(row.name);
    if (index < 0 && !row.name.isEmpty()) {
        cmbAccountName->addItem(row.name);
        index = cmbAccountName->count() - 1;
    }
    cmbAccountName->setCurrentIndex(index);
    txtMonthly->setText(row.monthly);
    txtCharges->setText(row.charges);
}

void AccountFields::clear() {
    cmbAccountName->setCurrentIndex(-1);
    if (cmbAccountName->isEditable())
        cmbAccountName->clearEditText();
    txtMonthly->clear();
    txtCharges->clear();
}

} // namespace dialogs
