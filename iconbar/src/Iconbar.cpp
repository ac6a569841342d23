#include "iconbar/Iconbar.h"

#include "frmAbout.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QStringBuilder>
#include <QSysInfo>

namespace iconbar {

namespace {
// The notification area keeps 64 characters of a tooltip, the last one its terminator.
constexpr qsizetype TipCharacters = 63;
qint32 nextWindow = 0x10000;
} // namespace

Iconbar::Iconbar(TrayHost& host, QObject* parent) : QObject(parent), m_host(host), m_hWnd(nextWindow++) {
    m_timer.setObjectName(QStringLiteral("TMR"));
    connect(&m_timer, &QTimer::timeout, this, &Iconbar::TMR_Timer);
    m_host.setMouseListener([this](int message) { trayMessage(message); });
    m_message = [](const QString& text) { QMessageBox::critical(nullptr, QString(), text, QMessageBox::Ok); };
}

Iconbar::~Iconbar() {
    m_host.setMouseListener({});
}

void Iconbar::setIcon1(const QIcon& icon) {
    // The picture in the notification area follows a new first icon while it shows the first.
    const bool showing = m_current != 0 && m_current == handleOf(m_icon[0]);
    m_icon[0] = icon;
    if (showing) {
        m_current = handleOf(icon);
        trayNotify(TrayOperation::Modify, m_tip[0]);
    }
    emit PropertyChanged(QStringLiteral("Icon1"));
}

void Iconbar::setToolTipIcon1(const QString& tip) {
    m_tip[0] = tip;
    emit PropertyChanged(QStringLiteral("ToolTipIcon1"));
}

void Iconbar::setIcon2(const QIcon& icon) {
    m_icon[1] = icon;
    emit PropertyChanged(QStringLiteral("Icon2"));
}

void Iconbar::setToolTipIcon2(const QString& tip) {
    m_tip[1] = tip;
    emit PropertyChanged(QStringLiteral("ToolTipIcon2"));
}

void Iconbar::setIconAnimation(bool on) {
    if (!m_userMode) {
        m_message(QStringLiteral("This property can not be set at Design Time."));
        m_animation = false;
        updateTimer();
        emit PropertyChanged(QStringLiteral("IconAnimation"));
        return;
    }
    // Stopping always leaves the first icon and tooltip in the notification area.
    if (m_animation && !on && m_current == handleOf(m_icon[1]))
        ChangeIcon();
    m_animation = on;
    updateTimer();
    emit PropertyChanged(QStringLiteral("IconAnimation"));
}

void Iconbar::setInterval(qint32 milliseconds) {
    m_interval = milliseconds;
    updateTimer();
    emit PropertyChanged(QStringLiteral("Interval"));
}

// An interval of 0 never fires (a QTimer of 0 ms would fire at every pass of the event loop).
void Iconbar::updateTimer() {
    if (m_animation && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

QString Iconbar::shellTip(const QString& tip) {
    return tip.left(TipCharacters);
}

void Iconbar::trayNotify(TrayOperation operation, const QString& tip) {
    QIcon icon;
    if (m_current != 0) {
        if (m_current == handleOf(m_icon[0]))
            icon = m_icon[0];
        else if (m_current == handleOf(m_icon[1]))
            icon = m_icon[1];
    }
    if (m_extra.isEmpty()) {
        m_host.notify(operation, icon, shellTip(tip));
        return;
    }
    // Put together in one piece: with a second line the tooltip is sent at every tick of a call.
    m_host.notify(operation, icon, QStringView(tip).left(TipCharacters) % u'\n' % m_extra);
}

void Iconbar::AddIcon() {
    emit IconAdd();
    m_current = handleOf(m_icon[0]);
    trayNotify(TrayOperation::Add, m_tip[0]);
}

void Iconbar::RemoveIcon() {
    emit IconRemove();
    trayNotify(TrayOperation::Delete, m_current == handleOf(m_icon[0]) ? m_tip[0] : m_tip[1]);
}

void Iconbar::RefreshToolTip() {
    if (m_current == handleOf(m_icon[0]))
        trayNotify(TrayOperation::Modify, m_tip[0]);
    else if (m_current == handleOf(m_icon[1]))
        trayNotify(TrayOperation::Modify, m_tip[1]);
}

void Iconbar::ShowBalloon(const QString& title, const QString& text) {
    m_host.showMessage(title, text);
}

void Iconbar::ChangeIcon() {
    bool borrowed = false;
    if (m_icon[1].isNull() && !m_tip[1].isEmpty()) {
        // No second picture: the icon stays and only the tooltip alternates.
        m_icon[1] = m_icon[0];
        borrowed = true;
    } else if (m_icon[1].isNull()) {
        return;
    }
    if (m_tip[1].isEmpty())
        m_tip[1] = m_tip[0];
    if (m_current == handleOf(m_icon[0])) {
        m_current = handleOf(m_icon[1]);
        trayNotify(TrayOperation::Modify, m_tip[1]);
        if (borrowed) {
            m_current = 0;
            m_icon[1] = QIcon();
        }
    } else {
        m_current = handleOf(m_icon[0]);
        trayNotify(TrayOperation::Modify, m_tip[0]);
        if (borrowed)
            m_icon[1] = QIcon();
    }
}

void Iconbar::TMR_Timer() {
    emit Blink();
    ChangeIcon();
}

void Iconbar::trayMessage(int message) {
    switch (message) {
    case mouse::LeftUp:
        emit Click(1);
        break;
    case mouse::LeftDoubleClick:
        emit DblClick(1);
        break;
    case mouse::RightUp:
        emit Click(2);
        break;
    case mouse::RightDoubleClick:
        emit DblClick(2);
        break;
    default:
        emit MouseOver();
        break;
    }
}

QVariant Iconbar::OsVersion() const {
    // The kernel's release, major and minor ("6.1" of "6.1.0-13-amd64").
    QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(QSysInfo::kernelVersion());
    if (!match.hasMatch())
        return QVariant(QStringLiteral("0.0"));
    return QVariant(QString::number(match.captured(1).toLongLong()) + QLatin1Char('.') +
                    QString::number(match.captured(2).toLongLong()));
}

void Iconbar::showAbout() {
    frmAbout about(m_icon[0]);
    about.exec();
}

PropertyBag Iconbar::WriteProperties() const {
    PropertyBag bag;
    if (!m_icon[0].isNull())
        bag.append({QStringLiteral("Icon1"), QVariant::fromValue(m_icon[0])});
    if (!m_tip[0].isEmpty())
        bag.append({QStringLiteral("ToolTipIcon1"), m_tip[0]});
    if (!m_icon[1].isNull())
        bag.append({QStringLiteral("Icon2"), QVariant::fromValue(m_icon[1])});
    if (!m_tip[1].isEmpty())
        bag.append({QStringLiteral("ToolTipIcon2"), m_tip[1]});
    if (m_animation)
        bag.append({QStringLiteral("IconAnimation"), true});
    if (m_interval != 0)
        bag.append({QStringLiteral("Interval"), m_interval});
    return bag;
}

void Iconbar::ReadProperties(const PropertyBag& bag) {
    auto value = [&bag](const char* key) {
        for (const auto& [name, stored] : bag)
            if (name == QLatin1String(key))
                return stored;
        return QVariant();
    };
    m_icon[0] = value("Icon1").value<QIcon>();
    m_tip[0] = value("ToolTipIcon1").toString();
    m_icon[1] = value("Icon2").value<QIcon>();
    m_tip[1] = value("ToolTipIcon2").toString();
    m_animation = value("IconAnimation").toBool();
    m_interval = value("Interval").toInt();
    updateTimer();
}

} // namespace iconbar
