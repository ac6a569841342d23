#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace tray {

class TrayMonitor;

// The countdown before the automatic disconnection: the seconds left, and Ok (let it run),
// Disconnect (now) and Cancel (not for this connection).
class frmInfos : public QDialog {
    Q_OBJECT
public:
    explicit frmInfos(TrayMonitor& monitor, QWidget* parent = nullptr);

    QString shownSeconds() const;
    void Timer_Timer();
    void cmdOk_Click();
    void cmdDisconnect_Click();
    void cmdCancel_Click();

private:
    TrayMonitor& m_monitor;
    QLabel* m_lblSecond;
    QTimer m_timer;
};

} // namespace tray
