#pragma once

#include "engine/LocaleConventions.h"
#include "winglue/Desktop.h"
#include "winglue/Reg.h"

#include <QString>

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

// A fee box that takes whole amounts: a change that leaves a text which is not a number beeps and
// puts back the last number typed, as a whole number; a number is remembered rounded to the
// nearest whole number, halves to even (7.5 gives 8, 6.5 gives 6). An empty box is accepted.
class WholeFeeRule {
public:
    WholeFeeRule(QLineEdit* box, winglue::DesktopServices& desktop, const engine::LocaleConventions& locale);
    int32_t lastValid() const { return m_lastValid; }

private:
    void changed(const QString& text);

    QLineEdit* m_box;
    winglue::DesktopServices& m_desktop;
    engine::LocaleConventions m_locale;
    int32_t m_lastValid = 0;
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
    WholeFeeRule m_monthlyRule, m_chargesRule;
};

} // namespace dialogs
