/*
 * Sends desktop notices over the session bus, each call fetching Qt's shared connection anew.
 */
#include "tray/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace tray {

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

bool DBusNotifications::available() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return false;
    // This asks the bus and waits for its reply; a failed reply yields false.
    return bus.interface()->isServiceRegistered(Service).value();
}

bool DBusNotifications::notify(const QString& title, const QString& text) {
    // Service serves as both bus name and interface. The argument types must match the method's
    // signature, hence the unsigned 0u.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // Application, no notice to replace, icon, summary, body, no actions, no hints, the
    // service's own time-out.
    call << QStringLiteral("Dialmeter") << 0u << QStringLiteral("dialwatch") << title << text << QStringList()
         << QVariantMap() << -1;
    // True means the message was queued, not that the notice was shown.
    return QDBusConnection::sessionBus().send(call);
}

} // namespace tray
