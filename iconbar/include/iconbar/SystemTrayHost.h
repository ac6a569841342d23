#pragma once

#include "iconbar/TrayHost.h"

#include <QObject>
#include <QSystemTrayIcon>

namespace iconbar {

// The desktop's notification area through QSystemTrayIcon (a StatusNotifierItem or an XEmbed
// tray icon). Activations become the mouse notifications of the control: a click is a left
// button release, a double click a left double click, the context request a right button release.
class SystemTrayHost : public QObject, public TrayHost {
    Q_OBJECT
public:
    explicit SystemTrayHost(QObject* parent = nullptr);
    void notify(TrayOperation operation, const QIcon& icon, const QString& tip) override;
    bool available() const override;

    // The mouse notification an activation stands for.
    static int messageFor(QSystemTrayIcon::ActivationReason reason);

private:
    QSystemTrayIcon m_icon;
};

} // namespace iconbar
