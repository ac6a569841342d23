#include "winglue/NetworkManagerDialup.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariant>

namespace winglue {

namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString activeInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString settingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString settingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString connectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The tray asks every second from its window thread; a daemon that hangs must not freeze it.
constexpr int callTimeoutMs = 1000;

using ConnectionSettings = QMap<QString, QVariantMap>;

std::optional<QDBusMessage> call(const QString& path, const QString& interface, const QString& method,
                                 const QVariantList& arguments = {}) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

QList<QDBusObjectPath> objectPaths(const QVariant& value) {
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>());
    return value.value<QList<QDBusObjectPath>>();
}

std::optional<ConnectionSettings> settingsOf(const QString& connectionPath) {
    std::optional<QDBusMessage> reply =
        call(connectionPath, connectionInterface, QStringLiteral("GetSettings"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    QVariant first = reply->arguments().constFirst();
    if (!first.canConvert<QDBusArgument>())
        return std::nullopt;
    return qdbus_cast<ConnectionSettings>(first.value<QDBusArgument>());
}

std::string bluetoothTypeOf(const ConnectionSettings& settings) {
    return settings.value(QStringLiteral("bluetooth")).value(QStringLiteral("type")).toString().toStdString();
}

std::vector<NmActiveConnection> activeConnections() {
    std::vector<NmActiveConnection> result;
    std::optional<QDBusMessage> reply = call(managerPath, propertiesInterface, QStringLiteral("Get"),
                                             {managerInterface, QStringLiteral("ActiveConnections")});
    if (!reply || reply->arguments().isEmpty())
        return result;
    QVariant paths = reply->arguments().constFirst().value<QDBusVariant>().variant();
    for (const QDBusObjectPath& path : objectPaths(paths)) {
        std::optional<QDBusMessage> properties =
            call(path.path(), propertiesInterface, QStringLiteral("GetAll"), {activeInterface});
        if (!properties || properties->arguments().isEmpty())
            continue;
        QVariantMap map =
            qdbus_cast<QVariantMap>(properties->arguments().constFirst().value<QDBusArgument>());
        NmActiveConnection connection;
        connection.path = path.path().toStdString();
        connection.id = map.value(QStringLiteral("Id")).toString().toStdString();
        connection.type = map.value(QStringLiteral("Type")).toString().toStdString();
        connection.state = map.value(QStringLiteral("State")).toUInt();
        if (connection.type == "bluetooth") {
            QString settingsObject = map.value(QStringLiteral("Connection")).value<QDBusObjectPath>().path();
            if (std::optional<ConnectionSettings> settings = settingsOf(settingsObject))
                connection.bluetoothType = bluetoothTypeOf(*settings);
        }
        result.push_back(std::move(connection));
    }
    return result;
}

class NetworkManagerDialup : public DialupService {
public:
    DialupState state() override {
        if (std::optional<NmActiveConnection> connection = pickDialupConnection(activeConnections()))
            return {true, connection->id};
        return {};
    }

    bool hangUp() override {
        std::optional<NmActiveConnection> connection = pickDialupConnection(activeConnections());
        if (!connection)
            return false;
        QVariant path = QVariant::fromValue(QDBusObjectPath(QString::fromStdString(connection->path)));
        return call(managerPath, managerInterface, QStringLiteral("DeactivateConnection"), {path})
            .has_value();
    }

    bool usable() override {
        QDBusConnection bus = QDBusConnection::systemBus();
        return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value();
    }
};

} // namespace

std::unique_ptr<DialupService> makeNetworkManagerDialup() {
    return std::make_unique<NetworkManagerDialup>();
}

std::vector<std::string> networkManagerDialupNames() {
    std::vector<std::string> names;
    std::optional<QDBusMessage> reply =
        call(settingsPath, settingsInterface, QStringLiteral("ListConnections"));
    if (!reply || reply->arguments().isEmpty())
        return names;
    for (const QDBusObjectPath& path : objectPaths(reply->arguments().constFirst())) {
        std::optional<ConnectionSettings> settings = settingsOf(path.path());
        if (!settings)
            continue;
        QVariantMap connection = settings->value(QStringLiteral("connection"));
        std::string type = connection.value(QStringLiteral("type")).toString().toStdString();
        if (isDialupConnectionType(type, bluetoothTypeOf(*settings)))
            names.push_back(connection.value(QStringLiteral("id")).toString().toStdString());
    }
    return names;
}

NetworkManagerHooks networkManagerHooks() {
    return {makeNetworkManagerDialup, networkManagerDialupNames};
}

} // namespace winglue
