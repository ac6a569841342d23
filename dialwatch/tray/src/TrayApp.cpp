/*
 * Owns the tray's menu, timers and dialogs and ties them to the monitor, which makes the
 * decisions. The constructor builds the menu and sets up stopped timers, attach() routes clicks,
 * menu items and timeouts to the monitor, and start() sets the main timer going. Call attach()
 * before start() and before showing a dialog, because the handlers and the dialogs dereference the
 * monitor pointer.
 */
#include "tray/TrayApp.h"

#include "iconbar/Iconbar.h"
#include "iconbar/TrayHost.h"
#include "qtdesktop/Help.h"
#include "qtdesktop/ModemLogChooser.h"
#include "qtdesktop/QtDesktop.h"
#include "tray/TrayMonitor.h"
#include "tray/frmInfos.h"
#include "tray/frmTimer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QUrl>

namespace tray {

TrayApp::TrayApp(iconbar::Iconbar& tray, QObject* parent) : QObject(parent), m_tray(tray) {
    m_menu.setObjectName(QStringLiteral("mnuPopUp"));
    m_menu.setTitle(QStringLiteral("PopUp"));
    auto item = [this](const char* name, const char* text) {
        QAction* action = m_menu.addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto separator = [this](const char* name) {
        m_menu.addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    m_mnuDialmeter = item("mnuDialmeter", "&Run Dialmeter");
    separator("mnuSep2");
    m_mnuOption = item("mnuOption", "&Option");
    m_mnuRefresh = item("mnuRefresh", "R&efresh");
    separator("mnuSep1");
    m_mnuExit = item("mnuExit", "&Exit");

    m_Timer.setObjectName(QStringLiteral("Timer"));
    m_Timer.setInterval(1000);
    m_tmrLastConnect.setObjectName(QStringLiteral("tmrLastConnect"));
    // One minute per timeout; this timer runs only between setLastConnectTimer(true) and the
    // matching false.
    m_tmrLastConnect.setInterval(60000);
    // F1 in the tray's windows opens the help pages on their topic in the browser: the tray has no
    // help window of its own.
    qtdesktop::setHelpOpener([](QWidget*, int topic) {
        // The help directory is looked up again at each request. The lambda captures nothing, so
        // it does not depend on this object's lifetime.
        const QString pages = qtdesktop::findHelpDirectory(
            qtdesktop::helpDirectoryCandidates(QCoreApplication::applicationDirPath().toStdString()));
        qtdesktop::DesktopUrlOpener().openUrl(QUrl(qtdesktop::helpPageUrl(pages, topic)));
    });
    // Asked only while no log is set, so there is no log in use to offer.
    m_chooser = [](const std::string& prompt) { return qtdesktop::chooseModemLog(nullptr, prompt, {}); };
}

TrayApp::~TrayApp() {
    // The dialogs are created without a parent argument and are deleted here. A guarded pointer
    // turns null when its dialog is already gone, and deleting null does nothing.
    delete m_options.data();
    delete m_infos.data();
}

void TrayApp::attach(TrayMonitor& monitor) {
    // Only the address is kept, so the monitor must live as long as events can arrive. A second
    // call would add a second set of connections, and each click or timeout would then be handled
    // twice.
    m_monitor = &monitor;
    connect(&m_tray, &iconbar::Iconbar::Click, this,
            [this](qint16 button) { m_monitor->Tray_Click(button); });
    connect(&m_tray, &iconbar::Iconbar::DblClick, this,
            [this](qint16 button) { m_monitor->Tray_DblClick(button); });
    connect(m_mnuDialmeter, &QAction::triggered, this, [this] { m_monitor->mnuDialmeter_Click(); });
    connect(m_mnuOption, &QAction::triggered, this, [this] { m_monitor->mnuOption_Click(); });
    connect(m_mnuRefresh, &QAction::triggered, this, [this] { m_monitor->mnuRefresh_Click(); });
    connect(m_mnuExit, &QAction::triggered, this, [this] { m_monitor->mnuExit_Click(); });
    connect(&m_Timer, &QTimer::timeout, this, [this] { m_monitor->Timer_Timer(); });
    connect(&m_tmrLastConnect, &QTimer::timeout, this, [this] { m_monitor->tmrLastConnect_Timer(); });
}

void TrayApp::start() {
    m_Timer.start();
}

std::string TrayApp::chooseModemLog(const std::string& prompt) {
    return m_chooser(prompt);
}

void TrayApp::showOptions() {
    // A dialog that still exists is shown again; a new one is made only when the guarded pointer
    // is null.
    if (!m_options)
        m_options = new frmTimer(*m_monitor);
    m_options->show();
    m_options->raise();
    m_options->activateWindow();
}

void TrayApp::closeOptions() {
    // One read of the guarded pointer: the dialog may be gone between a test and a second read.
    if (frmTimer* options = m_options.data())
        options->reject();
}

void TrayApp::showInfos() {
    if (!m_infos)
        m_infos = new frmInfos(*m_monitor);
    // Raised but not activated, unlike the options dialog, so the countdown does not ask for the
    // keyboard focus.
    m_infos->show();
    m_infos->raise();
}

void TrayApp::showPopupMenu() {
    // popup() returns at once, so the click handler that asked for the menu ends while the menu is
    // still open.
    m_menu.popup(QCursor::pos());
}

void TrayApp::setMenuEnabled(bool enabled) {
    // Enabling covers the run item too, whether or not the main program exists; the monitor's
    // click handler sets that item anew through setRunEnabled() before it opens the menu.
    for (QAction* action : {m_mnuDialmeter, m_mnuOption, m_mnuRefresh, m_mnuExit})
        action->setEnabled(enabled);
}

void TrayApp::setRunEnabled(bool enabled) {
    m_mnuDialmeter->setEnabled(enabled);
}

void TrayApp::setLastConnectTimer(bool running) {
    // Starting an active QTimer begins its interval again, so a repeated true would keep putting
    // off the minute; hence the test.
    if (running && !m_tmrLastConnect.isActive())
        m_tmrLastConnect.start();
    else if (!running)
        m_tmrLastConnect.stop();
}

void TrayApp::close() {
    // The timers stop first, so that no further tick reaches the monitor and reopens a dialog
    // during the shutdown. quit() only asks the event loop to end; control still returns to the
    // caller.
    m_Timer.stop();
    m_tmrLastConnect.stop();
    closeOptions();
    if (frmInfos* infos = m_infos.data())
        infos->reject();
    QCoreApplication::quit();
}

QWidget* TrayApp::noticeMissingTray(const iconbar::TrayHost& host) {
    // Null means a tray was found and nothing is shown. Otherwise the box deletes itself when
    // closed, so the returned pointer is valid only until then.
    if (host.available())
        return nullptr;
    auto* box =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Dialmeter"),
                        QStringLiteral("No system tray was found, so the Dialmeter icon cannot be shown "
                                       "yet.\n\nDialmeter goes on metering your calls; its icon appears "
                                       "as soon as a system tray runs."),
                        QMessageBox::Ok);
    box->setObjectName(QStringLiteral("noTrayNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal, so the call returns at once and metering goes on behind the notice.
    box->setModal(false);
    box->show();
    return box;
}

} // namespace tray
