#pragma once

#include "settings/NumberBox.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace ui {

struct MainContext;

// The month's budget, opened from the General page: the amount with the input rule of the other
// fee fields, the warning level in percent, whether the tray hangs up once it is used up, and
// whether the tray's tooltip shows the call's running cost without a budget. OK writes the four
// to [Budget]; Cancel leaves them.
class frmBudget : public QDialog {
    Q_OBJECT
public:
    frmBudget(MainContext& context, QWidget* parent);

    void cmdOk_Click();

private:
    void txtBudget_Change();
    void txtWarnAt_Change();

    MainContext& m_context;
    QLineEdit* m_txtBudget;
    QLineEdit* m_txtWarnAt;
    QCheckBox* m_chkHangUp;
    settings::NumberBox m_budgetRule;
    QCheckBox* m_chkShowCallCost;
    QString m_lastWarnAt;
};

} // namespace ui
