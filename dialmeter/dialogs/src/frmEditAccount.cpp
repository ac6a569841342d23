/*
 * Edits one stored account, picked out by its number. The fields start from the caller's row; OK
 * writes the new values to the settings first and only then keeps them as the edited row and
 * closes. If the settings refuse, a message appears and the dialog stays open with the entries
 * intact.
 */
#include "dialogs/frmEditAccount.h"

#include "winglue/RuntimeError.h"

#include "ButtonBox.h"
#include "qtdesktop/Help.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

frmEditAccount::frmEditAccount(settings::Settings& settings, winglue::DesktopServices& desktop,
                               const engine::LocaleConventions& locale, winglue::Reg& reg, int number,
                               const AccountRow& current, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_desktop(desktop), m_number(number),
      m_fields(this, desktop, locale, reg) {
    setObjectName("frmEditAccount");
    setWindowTitle("Edit account");
    setModal(true);

    auto* buttons = new QDialogButtonBox(this);
    addBoxButton(buttons, "&OK", "OKButton", QDialogButtonBox::AcceptRole, "Stores the account and closes");
    addBoxButton(buttons, "&Cancel", "CancelButton", QDialogButtonBox::RejectRole, "Closes without storing");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_fields.grid);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &frmEditAccount::OKButton_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_fields.show(current);
    qtdesktop::giveHelp(this, 23);
}

void frmEditAccount::OKButton_Click() {
    const QString name =
        m_fields.cmbAccountName->isEditable() ? m_fields.name() : m_fields.cmbAccountName->currentText();
    // The row keeps the fees as the fields give them, for the caller's list; only the copy sent to
    // the settings goes through storedFee.
    const AccountRow row{name, m_fields.monthly(), m_fields.charges()};
    try {
        m_settings.editIspAccount(m_number, {row.name.toStdString(), m_fields.storedFee(row.monthly),
                                             m_fields.storedFee(row.charges)});
    } catch (const winglue::RuntimeError& error) {
        // The account is no longer in the settings file (changed since the list was loaded).
        m_desktop.messageBox({"Dialmeter",
                              "Error number: " + std::to_string(error.number()) + "\n" + error.description(),
                              winglue::MsgIcon::Critical});
        return;
    }
    // Taken over after the write succeeded, so edited() does not return values that were refused.
    // The row was copied out earlier, which is why the fields can be cleared now.
    m_edited = row;
    m_fields.clear();
    accept();
}

} // namespace dialogs
