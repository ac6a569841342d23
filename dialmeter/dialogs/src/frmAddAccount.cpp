#include "dialogs/frmAddAccount.h"

#include "qtdesktop/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

frmAddAccount::frmAddAccount(engine::Settings& settings, winglue::DesktopServices& desktop,
                             const engine::LocaleConventions& locale, winglue::Reg& reg, QStringList listed,
                             QWidget* parent)
    : QDialog(parent), m_settings(settings), m_listed(std::move(listed)),
      m_fields(this, desktop, locale, reg) {
    setObjectName("frmAddAccount");
    setWindowTitle("Add account");
    setModal(true);

    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("CancelButton");
    cancel->setAutoDefault(false);
    auto* apply = new QPushButton("&Apply", this);
    apply->setObjectName("ApplyButton");
    apply->setAutoDefault(false);
    qtdesktop::describe(ok, "OK", "Adds the account and closes");
    qtdesktop::describe(cancel, "Cancel", "Closes without adding");
    qtdesktop::describe(apply, "Apply", "Adds the account and stays open for the next one");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_fields.grid);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &frmAddAccount::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &frmAddAccount::ApplyButton_Click);
}

void frmAddAccount::ApplyButton_Click() {
    const AccountRow row = m_fields.shownRow();
    if (!row.name.isEmpty() && !m_listed.contains(row.name)) {
        m_settings.addIspAccount(engine::IspAccount{row.name.toStdString(),
                                                    m_fields.txtMonthly->text().toStdString(),
                                                    m_fields.txtCharges->text().toStdString()});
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
