#pragma once

#include <QIcon>
#include <QString>

#include <functional>

namespace iconbar {

// What the tray icon control asks of the desktop's notification area.
enum class TrayOperation { Add = 0, Modify = 1, Delete = 2 };

// The mouse notifications the notification area sends for the icon; any other number counts as
// the mouse passing over it.
namespace mouse {
inline constexpr int Move = 0x200;
inline constexpr int LeftDown = 0x201;
inline constexpr int LeftUp = 0x202;
inline constexpr int LeftDoubleClick = 0x203;
inline constexpr int RightDown = 0x204;
inline constexpr int RightUp = 0x205;
inline constexpr int RightDoubleClick = 0x206;
inline constexpr int MiddleUp = 0x208;
} // namespace mouse

// The notification area: every call names the icon and the tooltip (at most 63 characters), as
// one record does. The host reports mouse notifications through the listener.
class TrayHost {
public:
    virtual ~TrayHost() = default;
    virtual void notify(TrayOperation operation, const QIcon& icon, const QString& tip) = 0;
    // Whether a notification area runs now; an icon added without one shows when one starts.
    virtual bool available() const { return true; }

    void setMouseListener(std::function<void(int message)> listener) { m_listener = std::move(listener); }
    void mouseMessage(int message) {
        if (m_listener)
            m_listener(message);
    }

private:
    std::function<void(int)> m_listener;
};

} // namespace iconbar
