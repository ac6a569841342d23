#pragma once

// The code generator for Qt classes cannot read the C++20 standard headers these bring in;
// it needs only the class declarations below.
#ifndef Q_MOC_RUN
#include "engine/LocaleConventions.h"
#include "settings/Money.h"
#include "settings/NumberBox.h"
#include "settings/Settings.h"
#include "winglue/Desktop.h"
#endif

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

// "Option": the dial string and the per-call prices of the provider and the phone company.
class frmPreConnect : public QDialog {
    Q_OBJECT
public:
    // Shows [General] PreConnect, [ISP] and [Phone] PreConnectFee; Save writes the three texts as
    // they stand. Modal with exec().
    frmPreConnect(settings::Settings& settings, winglue::DesktopServices& desktop,
                  const engine::LocaleConventions& locale, QWidget* parent = nullptr);

    // The per-call prices as saved, read as their leading number: for the next search.
    settings::Money ispPreConnectFee() const { return m_ispFee; }
    settings::Money phonePreConnectFee() const { return m_phoneFee; }

    void cmdSave_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    settings::Settings& m_settings;
    winglue::DesktopServices& m_desktop;
    QLineEdit* m_txtPreConnectStr;
    QLineEdit* m_txtPreConnectFeeP;
    QLineEdit* m_txtPreConnectFeeI;
    QPushButton* m_cmdSave;
    // The prices: a number with the locale's separators is remembered as typed, any other text
    // beeps and puts the last number back; an empty box is accepted.
    settings::NumberBox m_phoneRule, m_ispRule;
    settings::Money m_ispFee, m_phoneFee;
};

} // namespace dialogs
