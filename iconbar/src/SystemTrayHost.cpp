#include "iconbar/SystemTrayHost.h"

namespace iconbar {

SystemTrayHost::SystemTrayHost(QObject* parent) : QObject(parent) {
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { mouseMessage(messageFor(reason)); });
}

int SystemTrayHost::messageFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return mouse::LeftUp;
    case QSystemTrayIcon::DoubleClick:
        return mouse::LeftDoubleClick;
    case QSystemTrayIcon::Context:
        return mouse::RightUp;
    case QSystemTrayIcon::MiddleClick:
        return mouse::MiddleUp;
    default:
        return mouse::Move;
    }
}

void SystemTrayHost::notify(TrayOperation operation, const QIcon& icon, const QString& tip) {
    switch (operation) {
    case TrayOperation::Add:
    case TrayOperation::Modify:
        m_icon.setIcon(icon);
        m_icon.setToolTip(tip);
        if (operation == TrayOperation::Add)
            m_icon.show();
        break;
    case TrayOperation::Delete:
        m_icon.hide();
        break;
    }
}

bool SystemTrayHost::available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace iconbar
