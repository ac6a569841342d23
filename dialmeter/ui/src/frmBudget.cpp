/*
 * Lets the user edit the monthly budget, the percentage at which to warn, and two switches, in a
 * dialog of fixed size. The constructor loads the fields from the settings and connects the change
 * handlers only afterwards. While the user types, the handlers keep the last accepted values apart
 * from the text on screen. Ok stores those kept values and the two switches, so a half-typed entry
 * is not what gets written; Cancel closes without writing.
 */
#include "ui/frmBudget.h"

#include "Widgets.h"
#include "ui/MainContext.h"
#include "ui/UiDesktop.h"

#include "engine/NumberFormat.h"
#include "qtdesktop/Controls.h"
#include "qtdesktop/Help.h"
#include "search/MonthMeter.h"
#include "settings/Settings.h"

#include <QCheckBox>

namespace ui {

namespace keys = settings::keys;

frmBudget::frmBudget(MainContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_budgetRule(engine::amountRule(context.locale)) {
    setObjectName(QStringLiteral("frmBudget"));
    setWindowTitle(QStringLiteral("Budget"));
    setFixedSize(360, 176);
    QLabel* budgetLabel = makeLabel(this, QStringLiteral("&Monthly budget:"), {12, 14, 130, 22});
    m_txtBudget =
        makeEdit(this, "txtBudget", {150, 12, 136, 24},
                 QStringLiteral("The most this month may cost, phone and provider; 0 for no budget."));
    budgetLabel->setBuddy(m_txtBudget);
    QLabel* warnLabel = makeLabel(this, QStringLiteral("&Warn at (%):"), {12, 46, 130, 22});
    m_txtWarnAt = makeEdit(this, "txtWarnAt", {150, 44, 56, 24});
    m_txtWarnAt->setAccessibleName(QStringLiteral("Warn at"));
    new UpDown(this, "UDWarnAt", m_txtWarnAt, 1, 100);
    warnLabel->setBuddy(m_txtWarnAt);
    m_chkHangUp = new QCheckBox(QStringLiteral("&Hang up when the budget is used up"), this);
    m_chkHangUp->setObjectName(QStringLiteral("chkHangUp"));
    m_chkHangUp->setGeometry(12, 76, 336, 22);
    m_chkShowCallCost = new QCheckBox(QStringLiteral("&Show the call's cost in the tray's tooltip"), this);
    m_chkShowCallCost->setObjectName(QStringLiteral("chkShowCallCost"));
    m_chkShowCallCost->setGeometry(12, 102, 336, 22);
    QPushButton* ok = makeButton(this, QStringLiteral("&Ok"), "cmdOk", {156, 136, 90, 28});
    QPushButton* cancel = makeButton(this, QStringLiteral("&Cancel"), "cmdCancel", {256, 136, 90, 28});
    ok->setDefault(true);
    m_txtWarnAt->setAccessibleDescription(
        QStringLiteral("The share of the budget, in percent, that raises a warning."));
    m_chkHangUp->setAccessibleDescription(
        QStringLiteral("The tray counts down and hangs up a call once the month's budget is used up."));
    m_chkShowCallCost->setAccessibleDescription(
        QStringLiteral("While a call is up the tray's tooltip shows its cost and the month's total; "
                       "with a budget set it always does."));
    ok->setAccessibleDescription(QStringLiteral("Keeps the budget and closes."));
    cancel->setAccessibleDescription(QStringLiteral("Closes without keeping anything."));

    const search::Budget budget = search::readBudget(context.settings);
    // The amount is read again as raw stored text, because the rule works on text and keeps both
    // the form to show and the form to store. Text the rule turns down is replaced by 0, which the
    // field's tooltip gives as no budget.
    const std::string stored = context.settings.stored(keys::BudgetMonthly);
    if (!m_budgetRule.remember(stored))
        m_budgetRule.remember("0");
    m_txtBudget->setText(qs(m_budgetRule.lastText()));
    // Must be set before the handlers are connected: txtWarnAt_Change falls back on this text when
    // it refuses an entry.
    m_lastWarnAt = QString::number(budget.warnPercent);
    m_txtWarnAt->setText(m_lastWarnAt);
    m_chkHangUp->setChecked(budget.hangUp);
    m_chkShowCallCost->setChecked(budget.showCallCost);

    // Connected after the fields are filled, so that loading them does not run the handlers.
    connect(m_txtBudget, &QLineEdit::textChanged, this,
            guarded(context.desktop, this, &frmBudget::txtBudget_Change));
    connect(m_txtWarnAt, &QLineEdit::textChanged, this,
            guarded(context.desktop, this, &frmBudget::txtWarnAt_Change));
    connect(ok, &QPushButton::clicked, this, guarded(context.desktop, this, &frmBudget::cmdOk_Click));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    selectAllOnClick(m_txtBudget);
    selectAllOnClick(m_txtWarnAt);
    qtdesktop::giveHelp(this, 24);
}

void frmBudget::txtBudget_Change() {
    qtdesktop::settle(m_budgetRule, m_txtBudget, m_context.desktop);
}

void frmBudget::txtWarnAt_Change() {
    QString text = m_txtWarnAt->text();
    bool whole = false;
    int percent = text.toInt(&whole);
    // Text such as "12a" fails the conversion and "0" fails the range; both end in the branch
    // below.
    if (whole && percent >= 1 && percent <= 100) {
        m_lastWarnAt = text;
    } else if (!text.isEmpty()) {
        // With "80" accepted, typing "800" beeps and puts "80" back; setText runs this handler
        // once more, which then accepts it. An empty field is let through so that the user can
        // clear it and type anew, and m_lastWarnAt keeps the old value meanwhile.
        m_context.desktop.beep();
        m_txtWarnAt->setText(m_lastWarnAt);
    }
}

void frmBudget::cmdOk_Click() {
    settings::Settings& settings = m_context.settings;
    settings.write(keys::BudgetMonthly, m_budgetRule.lastStored());
    // If the field was left empty, this stores the last accepted percentage.
    settings.write(keys::BudgetWarnAt, ss(m_lastWarnAt));
    settings.writeFlag(keys::BudgetHangUp, m_chkHangUp->isChecked());
    settings.writeFlag(keys::BudgetShowCallCost, m_chkShowCallCost->isChecked());
    accept();
}

} // namespace ui
