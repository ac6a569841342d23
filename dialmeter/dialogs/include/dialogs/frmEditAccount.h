#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "dialogs/AccountFields.h"

#include "settings/Settings.h"
#endif

#include <QDialog>

namespace dialogs {

// "Edit account": rewrites one provider account's section of the settings file.
class frmEditAccount : public QDialog {
    Q_OBJECT
public:
    // Edits account `number` (its position in the main window's account list, from 1), showing
    // `current` first; names offered are the dial-up connections `reg` lists. Modal with exec().
    frmEditAccount(settings::Settings& settings, winglue::DesktopServices& desktop,
                   const engine::LocaleConventions& locale, winglue::Reg& reg, int number,
                   const AccountRow& current, QWidget* parent = nullptr);

    // The row as stored by OK, as the account list shows it (an empty fee as "0").
    const AccountRow& edited() const { return m_edited; }
    AccountFields& fields() { return m_fields; }

    void OKButton_Click();

private:
    settings::Settings& m_settings;
    winglue::DesktopServices& m_desktop;
    int m_number;
    AccountFields m_fields;
    AccountRow m_edited;
};

} // namespace dialogs
