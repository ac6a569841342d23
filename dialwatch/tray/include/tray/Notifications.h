#pragma once

#include <QString>

namespace tray {

// The desktop's notification service, as the tray's notices use it.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Whether the service runs now.
    virtual bool available() = 0;
    // Sends one notification; false when it could not be sent.
    virtual bool notify(const QString& title, const QString& text) = 0;
};

// org.freedesktop.Notifications on the session bus, through Qt D-Bus. Sending does not wait for
// the service's answer, so a slow service never holds the tick up.
class DBusNotifications : public NotificationService {
public:
    bool available() override;
    bool notify(const QString& title, const QString& text) override;
};

} // namespace tray
