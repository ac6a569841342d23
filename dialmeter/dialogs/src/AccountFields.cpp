#include "dialogs/AccountFields.h"

#include "dialogs/DialupNames.h"

#include "engine/NumberFormat.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace dialogs {

WholeFeeRule::WholeFeeRule(QLineEdit* box, winglue::DesktopServices& desktop,
                           const engine::LocaleConventions& locale)
    : m_box(box), m_desktop(desktop), m_locale(locale) {
    QObject::connect(box, &QLineEdit::textChanged, box, [this](const QString& text) { changed(text); });
}

void WholeFeeRule::changed(const QString& text) {
    if (text.isEmpty())
        return;
    if (auto amount = engine::readNumber(text.toStdString(), m_locale)) {
        const int64_t whole = amount->roundHalfEven(0).units() / engine::Money::Scale;
        if (whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()) {
            m_lastValid = int32_t(whole);
            return;
        }
    }
    // Not a number, or a number too large to keep: the keystroke is undone.
    m_desktop.beep();
    m_box->setText(QString::number(m_lastValid));
}

namespace {
QLineEdit* feeBox(QDialog* form, const char* name) {
    auto* box = new QLineEdit(form);
    box->setObjectName(name);
    return box;
}

QLabel* label(QDialog* form, const char* name, const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, form);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
}
} // namespace

AccountFields::AccountFields(QDialog* form, winglue::DesktopServices& desktop,
                             const engine::LocaleConventions& locale, winglue::Reg& reg)
    : grid(new QGridLayout), cmbAccountName(new QComboBox(form)), txtMonthly(feeBox(form, "txtMonthly")),
      txtCharges(feeBox(form, "txtCharges")), m_monthlyRule(txtMonthly, desktop, locale),
      m_chargesRule(txtCharges, desktop, locale) {
    cmbAccountName->setObjectName("cmbAccountName");
    cmbAccountName->setMinimumContentsLength(20);
    for (const std::string& name : dialupConnectionNames(reg))
        cmbAccountName->addItem(QString::fromStdString(name));
    cmbAccountName->setCurrentIndex(-1);

    grid->addWidget(label(form, "Label1", "Name", cmbAccountName), 0, 0);
    grid->addWidget(cmbAccountName, 0, 1);
    grid->addWidget(label(form, "Label2", "Monthly", txtMonthly), 1, 0);
    grid->addWidget(txtMonthly, 1, 1);
    grid->addWidget(label(form, "Label3", "Charges (/hour)", txtCharges), 2, 0);
    grid->addWidget(txtCharges, 2, 1);
}

QString AccountFields::name() const {
    return cmbAccountName->currentIndex() < 0 ? QString() : cmbAccountName->currentText();
}

QString AccountFields::monthly() const {
    return txtMonthly->text().isEmpty() ? QStringLiteral("0") : txtMonthly->text();
}

QString AccountFields::charges() const {
    return txtCharges->text().isEmpty() ? QStringLiteral("0") : txtCharges->text();
}

AccountRow AccountFields::shownRow() const {
    return AccountRow{name(), monthly(), charges()};
}

void AccountFields::show(const AccountRow& row) {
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
    txtMonthly->clear();
    txtCharges->clear();
}

} // namespace dialogs
