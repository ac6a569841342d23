#pragma once

#include "settings/NumberBox.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tray {

class TrayMonitor;
class UpDown;

// The tray's options dialog: how often the modem log is checked, how many months the store
// keeps, how often the last-seen file is refreshed, and the automatic disconnection. Opened
// afresh each time; closing it, by any means, resumes the tick.
class frmTimer : public QDialog {
    Q_OBJECT
public:
    explicit frmTimer(TrayMonitor& monitor, QWidget* parent = nullptr);

    bool dirty() const { return m_dirty; }

    void txtTimer_Change();
    void txtKeepLastMonths_Change();
    void txtConnTimer_Change();
    void txtLastConnect_Change();
    void chkConnTimer_Click();
    void Command1_Click();

    void done(int result) override;

private:
    void Form_Load();
    // A change of one of the boxes with a rule: an accepted text makes the dialog dirty, unless
    // the dialog is loading.
    void boxChanged(QLineEdit* box, settings::NumberBox& rule);

    TrayMonitor& m_monitor;
    QLineEdit* m_txtTimer;
    QLineEdit* m_txtKeepLastMonths;
    QLineEdit* m_txtLastConnect;
    QLineEdit* m_txtConnTimer;
    UpDown* m_UpDownTimer;
    UpDown* m_udLastConnect;
    QCheckBox* m_chkConnTimer;
    QLabel* m_Label7;
    QPushButton* m_Command1;

    bool m_dirty = false;
    bool m_loading = false;
    settings::NumberBox m_timerRule{settings::checkEveryRule()};
    settings::NumberBox m_keepLastRule{settings::keepLastRule()};
    settings::NumberBox m_connTimerRule{settings::connTimerRule()};
};

} // namespace tray
