/*
 * Shows the user a countdown to the hang-up and passes the answer back to the tray monitor. The
 * monitor owns the countdown; the dialog reads the remaining seconds from it once while it is
 * built and again at each timeout of its own one-second timer, so the figure is only a view. Each
 * button first tells the monitor what was chosen and then closes the dialog, and the timer closes
 * it when no seconds are left.
 */
#include "tray/frmInfos.h"

#include "qtdesktop/Accessible.h"
#include "qtdesktop/Help.h"
#include "tray/TrayMonitor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tray {

frmInfos::frmInfos(TrayMonitor& monitor, QWidget* parent) : QDialog(parent), m_monitor(monitor) {
    setObjectName(QStringLiteral("frmInfos"));
    setWindowTitle(QStringLiteral("Dialmeter"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* Label1 = new QLabel(QStringLiteral("This connection will be disconnected in"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    m_lblSecond = new QLabel(QStringLiteral("0"), this);
    m_lblSecond->setObjectName(QStringLiteral("lblSecond"));
    qtdesktop::describeFigure(m_lblSecond, QStringLiteral("Seconds left"),
                              QStringLiteral("The seconds until the connection is hung up"));
    auto* Label3 = new QLabel(QStringLiteral("seconds."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto button = [this](const char* name, const char* text, void (frmInfos::*handler)()) {
        auto* widget = new QPushButton(QString::fromLatin1(text), this);
        widget->setObjectName(QString::fromLatin1(name));
        connect(widget, &QPushButton::clicked, this, handler);
        return widget;
    };
    auto* text = new QHBoxLayout;
    text->addWidget(Label1);
    text->addWidget(m_lblSecond);
    text->addWidget(Label3);
    text->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("cmdOk", "&Ok", &frmInfos::cmdOk_Click));
    buttons->addWidget(button("cmdDisconnect", "Disconnect", &frmInfos::cmdDisconnect_Click));
    buttons->addWidget(button("cmdCancel", "Cancel", &frmInfos::cmdCancel_Click));
    auto* layout = new QVBoxLayout(this);
    // A countdown the used-up budget started says so; the automatic disconnection's says nothing more.
    if (m_monitor.countdown().startedByBudget()) {
        // Asked once, while the dialog is built: a budget used up later does not add this line to
        // an open dialog. It is added first and so stands above the countdown.
        auto* reason = new QLabel(QStringLiteral("This month's budget is used up."), this);
        reason->setObjectName(QStringLiteral("lblReason"));
        layout->addWidget(reason);
    }
    layout->addLayout(text);
    layout->addLayout(buttons);

    // The timer's first timeout comes a full second from now; without this the label would read 0
    // until then.
    m_lblSecond->setText(QString::number(m_monitor.countdownRemaining()));
    m_timer.setObjectName(QStringLiteral("Timer"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &frmInfos::Timer_Timer);
    m_timer.start();
    qtdesktop::giveHelp(this, 25);
}

QString frmInfos::shownSeconds() const {
    return m_lblSecond->text();
}

void frmInfos::Timer_Timer() {
    // The tray's own tick hangs up; the dialog only goes away.
    int remaining = std::max(0, m_monitor.countdownRemaining());
    qtdesktop::setFigureText(m_lblSecond, QString::number(remaining));
    // A countdown past its end, say at -1, was raised to 0 above, so it closes the dialog too.
    if (remaining == 0) {
        m_timer.stop();
        reject();
    }
}

void frmInfos::cmdOk_Click() {
    m_monitor.infosOk();
    accept();
}

void frmInfos::cmdDisconnect_Click() {
    m_monitor.infosDisconnect();
    accept();
}

// Timer_Timer closes through reject as well, so the cancelling is reported here and not left to
// the closing.
void frmInfos::cmdCancel_Click() {
    m_monitor.infosCancel();
    reject();
}

} // namespace tray
