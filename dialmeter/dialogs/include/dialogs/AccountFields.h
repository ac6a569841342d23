#pragma once

#include "engine/LocaleConventions.h"
#include "settings/NumberBox.h"
#include "winglue/Desktop.h"
#include "winglue/Reg.h"

#include <QString>

#include <string>

#include <cstdint>

class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace dialogs {

// One row of the main window's account list: name, monthly fee and charge per hour as shown.
struct AccountRow {
    QString name, monthly, charges;
    bool operator==(const AccountRow&) const = default;
};

// What the account dialogs say when the system lists no dial-up connection.
QString noConnectionsText();

// The controls both account dialogs share: the connection name list and the two fee boxes with
// their labels, laid out in a grid. When the system lists no dial-up connection, the name is typed
// instead, below a line that says why there is nothing to pick.
class AccountFields {
public:
    AccountFields(QDialog* form, winglue::DesktopServices& desktop, const engine::LocaleConventions& locale,
                  winglue::Reg& reg);

    // The texts as they stand (a typed name without the blanks around it); a fee box's text or "0" when it is
    // empty, as the list shows it.
    QString name() const;
    QString monthly() const;
    QString charges() const;
    AccountRow shownRow() const;
    // A fee box's text as the settings hold it ("." decimals; both boxes read alike).
    std::string storedFee(const QString& shown) const;

    // Shows an account; a name the system does not list is added so that it can be kept.
    void show(const AccountRow& row);
    // No name chosen, both fee boxes empty.
    void clear();

    QGridLayout* grid; // for the form's layout to take
    QComboBox* cmbAccountName;
    QLineEdit* txtMonthly;
    QLineEdit* txtCharges;
    QLabel* lblNoConnections = nullptr; // only when there is no connection to pick

private:
    // Whole amounts: a number is remembered rounded halves to even (7.5 gives 8, 6.5 gives 6); any
    // other text beeps and puts the last whole number back; an empty box is accepted.
    settings::NumberBox m_monthlyRule, m_chargesRule;
};

} // namespace dialogs
