#include "winglue/NetworkManagerDialup.h"

#include "SystemBusProbe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QVariant>

#include <atomic>
#include <chrono>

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

const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

// Every call to the system bus, the connection to it included, has this time limit: a capture
// holds the store's lock while it asks, and a bus or a NetworkManager that hangs must not hold it.
constexpr std::chrono::milliseconds callTimeout{1000};
// After a call went past its limit the back end counts as unusable for this long: longer than
// any capture, so a capture asks at most once; the tray tries again after it.
constexpr std::chrono::seconds unusableAfterTimeout{60};

using ConnectionSettings = QMap<QString, QVariantMap>;

// Qt's connection to the system bus is made once per process and waits without a limit for a
// bus that accepts but does not answer, so the bus is asked first with a time limit of ours.
bool systemBusConnected() {
    static std::atomic<bool> connected = false;
    if (connected)
        return true;
    if (!systemBusAnswers(callTimeout))
        return false;
    connected = QDBusConnection::systemBus().isConnected();
    return connected;
}

// The system bus as one back end (or one listing) sees it: each call within its time limit, and
// none at all for a while once one went past it.
class SystemBus {
public:
    std::optional<QDBusMessage> call(const QString& destination, const QString& path,
                                     const QString& interface, const QString& method,
                                     const QVariantList& arguments = {}) {
        if (!answering())
            return std::nullopt;
        if (!systemBusConnected()) {
            giveUp();
            return std::nullopt;
        }
        QDBusMessage message = QDBusMessage::createMethodCall(destination, path, interface, method);
        message.setArguments(arguments);
        QDBusMessage reply =
            QDBusConnection::systemBus().call(message, QDBus::Block, static_cast<int>(callTimeout.count()));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply;
        const QDBusError::ErrorType error = QDBusError(reply).type();
        if (error == QDBusError::NoReply || error == QDBusError::Timeout ||
            error == QDBusError::Disconnected || error == QDBusError::TimedOut)
            giveUp();
        return std::nullopt;
    }

    std::optional<QDBusMessage> call(const QString& path, const QString& interface, const QString& method,
                                     const QVariantList& arguments = {}) {
        return call(service, path, interface, method, arguments);
    }

    bool answering() const {
        return !m_unusableUntil || std::chrono::steady_clock::now() >= *m_unusableUntil;
    }

private:
    void giveUp() { m_unusableUntil = std::chrono::steady_clock::now() + unusableAfterTimeout; }

    std::optional<std::chrono::steady_clock::time_point> m_unusableUntil;
};

QList<QDBusObjectPath> objectPaths(const QVariant& value) {
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>());
    return value.value<QList<QDBusObjectPath>>();
}

std::optional<ConnectionSettings> settingsOf(SystemBus& bus, const QString& connectionPath) {
    std::optional<QDBusMessage> reply =
        bus.call(connectionPath, connectionInterface, QStringLiteral("GetSettings"));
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

std::vector<NmActiveConnection> activeConnections(SystemBus& bus) {
    std::vector<NmActiveConnection> result;
    std::optional<QDBusMessage> reply = bus.call(managerPath, propertiesInterface, QStringLiteral("Get"),
                                                 {managerInterface, QStringLiteral("ActiveConnections")});
    if (!reply || reply->arguments().isEmpty())
        return result;
    QVariant paths = reply->arguments().constFirst().value<QDBusVariant>().variant();
    for (const QDBusObjectPath& path : objectPaths(paths)) {
        std::optional<QDBusMessage> properties =
            bus.call(path.path(), propertiesInterface, QStringLiteral("GetAll"), {activeInterface});
        if (!properties || properties->arguments().isEmpty())
            continue;
        QVariantMap map =
            qdbus_cast<QVariantMap>(properties->arguments().constFirst().value<QDBusArgument>());
        NmActiveConnection connection;
        connection.path = path.path().toStdString();
        connection.id = connectionName(map.value(QStringLiteral("Id")).toString().toStdString());
        connection.type = map.value(QStringLiteral("Type")).toString().toStdString();
        connection.state = map.value(QStringLiteral("State")).toUInt();
        if (connection.type == "bluetooth") {
            QString settingsObject = map.value(QStringLiteral("Connection")).value<QDBusObjectPath>().path();
            if (std::optional<ConnectionSettings> settings = settingsOf(bus, settingsObject))
                connection.bluetoothType = bluetoothTypeOf(*settings);
        }
        result.push_back(std::move(connection));
    }
    return result;
}

class NetworkManagerDialup : public DialupService {
public:
    DialupState state() override {
        if (std::optional<NmActiveConnection> connection = pickDialupConnection(activeConnections(m_bus)))
            return {true, connection->id};
        return {};
    }

    bool hangUp() override {
        std::optional<NmActiveConnection> connection = pickDialupConnection(activeConnections(m_bus));
        if (!connection)
            return false;
        QVariant path = QVariant::fromValue(QDBusObjectPath(QString::fromStdString(connection->path)));
        return m_bus.call(managerPath, managerInterface, QStringLiteral("DeactivateConnection"), {path})
            .has_value();
    }

    bool usable() override {
        std::optional<QDBusMessage> reply =
            m_bus.call(busService, busPath, busService, QStringLiteral("NameHasOwner"), {service});
        return reply && !reply->arguments().isEmpty() && reply->arguments().constFirst().toBool();
    }

private:
    SystemBus m_bus;
};

} // namespace

std::unique_ptr<DialupService> makeNetworkManagerDialup() {
    return std::make_unique<NetworkManagerDialup>();
}

std::vector<std::string> networkManagerDialupNames() {
    std::vector<std::string> names;
    SystemBus bus;
    std::optional<QDBusMessage> reply =
        bus.call(settingsPath, settingsInterface, QStringLiteral("ListConnections"));
    if (!reply || reply->arguments().isEmpty())
        return names;
    for (const QDBusObjectPath& path : objectPaths(reply->arguments().constFirst())) {
        std::optional<ConnectionSettings> settings = settingsOf(bus, path.path());
        if (!settings)
            continue;
        QVariantMap connection = settings->value(QStringLiteral("connection"));
        std::string type = connection.value(QStringLiteral("type")).toString().toStdString();
        if (isDialupConnectionType(type, bluetoothTypeOf(*settings)))
            names.push_back(connectionName(connection.value(QStringLiteral("id")).toString().toStdString()));
    }
    return names;
}

NetworkManagerHooks networkManagerHooks() {
    return {makeNetworkManagerDialup, networkManagerDialupNames};
}

} // namespace winglue
