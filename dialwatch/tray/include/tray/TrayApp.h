#pragma once

#include "tray/TrayWindows.h"
#include "tray/frmInfos.h"
#include "tray/frmTimer.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace iconbar {
class Iconbar;
class TrayHost;
} // namespace iconbar

namespace tray {

class TrayMonitor;

// The hidden form's windows and timers around TrayMonitor: the pop-up menu, the options and
// countdown dialogs, the one-second tick and the minute timer.
class TrayApp : public QObject, public TrayWindows {
    Q_OBJECT
public:
    explicit TrayApp(iconbar::Iconbar& tray, QObject* parent = nullptr);
    ~TrayApp() override;

    // Connects the icon, the menu and the timers to the monitor's handlers.
    void attach(TrayMonitor& monitor);
    // Starts the one-second tick.
    void start();
    // Without a notification area the icon cannot show yet: a box, not modal, says so once and
    // that metering goes on. Answers the box, or null when the area runs.
    QWidget* noticeMissingTray(const iconbar::TrayHost& host);

    QMenu& mnuPopUp() { return m_menu; }
    frmTimer* options() const { return m_options; }
    frmInfos* infos() const { return m_infos; }
    // The modem log chooser; by default the one the main program asks with.
    void setChooser(std::function<std::string(const std::string&)> chooser) {
        m_chooser = std::move(chooser);
    }

    std::string chooseModemLog(const std::string& prompt) override;
    void showOptions() override;
    void closeOptions() override;
    void showInfos() override;
    void showPopupMenu() override;
    void setMenuEnabled(bool enabled) override;
    void setRunEnabled(bool enabled) override;
    void setLastConnectTimer(bool running) override;
    void close() override;

private:
    iconbar::Iconbar& m_tray;
    TrayMonitor* m_monitor = nullptr;
    QMenu m_menu;
    QAction* m_mnuDialmeter;
    QAction* m_mnuOption;
    QAction* m_mnuRefresh;
    QAction* m_mnuExit;
    QTimer m_Timer;
    QTimer m_tmrLastConnect;
    QPointer<frmTimer> m_options;
    QPointer<frmInfos> m_infos;
    std::function<std::string(const std::string&)> m_chooser;
};

} // namespace tray
