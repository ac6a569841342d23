#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "dialogs/AccountFields.h"

#include "settings/Settings.h"
#endif

#include <QDialog>
#include <QStringList>

#include <vector>

class QPushButton;

namespace dialogs {

// "Add account": appends provider accounts to the settings file, one per Apply (or OK).
class frmAddAccount : public QDialog {
    Q_OBJECT
public:
    // Names offered are the dial-up connections `reg` lists; `listed` holds the names the main
    // window's account list shows, which are not added again. Modal with exec().
    frmAddAccount(settings::Settings& settings, winglue::DesktopServices& desktop,
                  const engine::LocaleConventions& locale, winglue::Reg& reg, QStringList listed,
                  QWidget* parent = nullptr);

    // The rows added, as the account list shows them (an empty fee as "0"), in order.
    const std::vector<AccountRow>& added() const { return m_added; }
    AccountFields& fields() { return m_fields; }

    void ApplyButton_Click();
    void OKButton_Click();

signals:
    void accountAdded(const dialogs::AccountRow& row);

private:
    settings::Settings& m_settings;
    QStringList m_listed;
    AccountFields m_fields;
    std::vector<AccountRow> m_added;
};

} // namespace dialogs
