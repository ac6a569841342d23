/*
 * Adds provider accounts, one or several in a single session. Apply stores the entered account,
 * records it and clears the fields for the next; OK does the same and then closes. The rows
 * gathered in m_added remain for the caller to read after closing, even when the dialog ends with
 * Cancel.
 */
#include "dialogs/frmAddAccount.h"

#include "ButtonBox.h"
#include "qtdesktop/Help.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

frmAddAccount::frmAddAccount(settings::Settings& settings, winglue::DesktopServices& desktop,
                             const engine::LocaleConventions& locale, winglue::Reg& reg, QStringList listed,
                             QWidget* parent)
    : QDialog(parent), m_settings(settings), m_listed(std::move(listed)),
      m_fields(this, desktop, locale, reg) {
    setObjectName("frmAddAccount");
    setWindowTitle("Add account");
    setModal(true);

    auto* buttons = new QDialogButtonBox(this);
    addBoxButton(buttons, "&OK", "OKButton", QDialogButtonBox::AcceptRole, "Adds the account and closes");
    addBoxButton(buttons, "&Cancel", "CancelButton", QDialogButtonBox::RejectRole, "Closes without adding");
    auto* apply = addBoxButton(buttons, "&Apply", "ApplyButton", QDialogButtonBox::ApplyRole,
                               "Adds the account and stays open for the next one");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_fields.grid);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &frmAddAccount::OKButton_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &frmAddAccount::ApplyButton_Click);
    qtdesktop::giveHelp(this, 23);
}

void frmAddAccount::ApplyButton_Click() {
    const AccountRow row = m_fields.shownRow();
    // An empty name or one already listed adds nothing, though the fields are still cleared. The
    // comparison is exact and minds case: with "Home" listed, "home" counts as new.
    if (!row.name.isEmpty() && !m_listed.contains(row.name)) {
        m_settings.addIspAccount(settings::IspAccount{row.name.toStdString(),
                                                      m_fields.storedFee(m_fields.txtMonthly->text()),
                                                      m_fields.storedFee(m_fields.txtCharges->text())});
        // Noting the name here lets the next Apply in the same session recognise it as a
        // duplicate. The settings come first, so an exception there would leave the list and
        // m_added unchanged.
        m_listed.append(row.name);
        m_added.push_back(row);
        emit accountAdded(row);
    }
    m_fields.clear();
}

void frmAddAccount::OKButton_Click() {
    ApplyButton_Click();
    accept();
}

} // namespace dialogs
