#pragma once

#include "iconbar/TrayHost.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>

namespace iconbar {

// The stored property set of the control, in the order it is written and read.
using PropertyBag = QList<QPair<QString, QVariant>>;

// The notification-area icon as a control: one icon with its tooltip, blinking between two icon
// and tooltip pairs on a timer, and the icon's mouse notifications turned into events. Its
// properties, methods and signals carry the names a host uses when it calls them by name
// (QObject::setProperty, QMetaObject::invokeMethod).
class Iconbar : public QObject {
    Q_OBJECT
    Q_PROPERTY(QIcon Icon1 READ Icon1 WRITE setIcon1)
    Q_PROPERTY(QString ToolTipIcon1 READ ToolTipIcon1 WRITE setToolTipIcon1)
    Q_PROPERTY(QIcon Icon2 READ Icon2 WRITE setIcon2)
    Q_PROPERTY(QString ToolTipIcon2 READ ToolTipIcon2 WRITE setToolTipIcon2)
    Q_PROPERTY(qint32 hWnd READ hWnd)
    Q_PROPERTY(bool IconAnimation READ IconAnimation WRITE setIconAnimation DESIGNABLE false)
    Q_PROPERTY(qint32 Interval READ Interval WRITE setInterval)
    // A second line the tooltip shows after either tooltip text; empty for none. Not stored.
    Q_PROPERTY(QString ToolTipExtra READ ToolTipExtra WRITE setToolTipExtra)

public:
    explicit Iconbar(TrayHost& host, QObject* parent = nullptr);
    ~Iconbar() override;

    QIcon Icon1() const { return m_icon[0]; }
    void setIcon1(const QIcon& icon);
    QString ToolTipIcon1() const { return m_tip[0]; }
    void setToolTipIcon1(const QString& tip);
    QIcon Icon2() const { return m_icon[1]; }
    void setIcon2(const QIcon& icon);
    QString ToolTipIcon2() const { return m_tip[1]; }
    void setToolTipIcon2(const QString& tip);
    qint32 hWnd() const { return m_hWnd; }
    bool IconAnimation() const { return m_animation; }
    void setIconAnimation(bool on);
    QString ToolTipExtra() const { return m_extra; }
    void setToolTipExtra(const QString& line) { m_extra = line; }
    qint32 Interval() const { return m_interval; }
    void setInterval(qint32 milliseconds);

    // The handle of the icon now in the notification area; 0 for none.
    qint64 currentIconHandle() const { return m_current; }
    // A picture's handle: 0 when it holds none.
    static qint64 handleOf(const QIcon& icon) { return icon.isNull() ? 0 : icon.cacheKey(); }

    // Design mode: setting IconAnimation is refused with a message while user mode is off.
    void setUserMode(bool on) { m_userMode = on; }
    // Where that refusal is shown; by default a critical message box.
    void setMessageHandler(std::function<void(const QString&)> handler) { m_message = std::move(handler); }

    // The stored property set: values equal to their default are left out.
    PropertyBag WriteProperties() const;
    // Assigns the stored values directly, without change notifications.
    void ReadProperties(const PropertyBag& bag);

    // The tooltip as the notification area receives it: at most 63 characters.
    static QString shellTip(const QString& tip);

public slots:
    void showAbout();
    QVariant OsVersion() const;
    void AddIcon();
    void ChangeIcon();
    void RemoveIcon();
    void RefreshToolTip();
    // A desktop notification from the icon.
    void ShowBalloon(const QString& title, const QString& text);
    // One tick of the animation timer.
    void TMR_Timer();
    // A mouse notification from the notification area.
    void trayMessage(int message);

signals:
    void MouseOver();
    void Click(qint16 Button);
    void DblClick(qint16 Button);
    void IconAdd();
    void IconRemove();
    void Blink();
    // A property setter changed the named property.
    void PropertyChanged(const QString& name);

private:
    void trayNotify(TrayOperation operation, const QString& tip);
    void updateTimer();

    TrayHost& m_host;
    QIcon m_icon[2];
    QString m_tip[2];
    QString m_extra;
    bool m_animation = false;
    qint32 m_interval = 0;
    qint64 m_current = 0;
    qint32 m_hWnd;
    bool m_userMode = true;
    std::function<void(const QString&)> m_message;
    QTimer m_timer;
};

} // namespace iconbar
