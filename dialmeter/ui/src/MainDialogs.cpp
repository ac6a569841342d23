#include "ui/MainDialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

namespace {
const QString kAboutText = QStringLiteral("Dialmeter %1\n\nMeters the cost of dial-up Internet use.")
                               .arg(QStringLiteral(DIALMETER_VERSION));
}

struct DefaultMainDialogs::Splash {
    QWidget window;
    QLabel* title;
    QLabel* notice;
};

DefaultMainDialogs::DefaultMainDialogs() = default;
DefaultMainDialogs::~DefaultMainDialogs() {
    closeSplash();
}

void DefaultMainDialogs::showAbout(QWidget* owner) {
    QMessageBox::about(owner, QStringLiteral("About Dialmeter"), kAboutText);
}

void DefaultMainDialogs::showFirstRunAbout(std::function<void()> completeStartup) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About Dialmeter"), kAboutText,
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("frmAbout"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    QObject::connect(box->button(QMessageBox::Ok), &QPushButton::clicked, box,
                     [completeStartup = std::move(completeStartup)] { completeStartup(); });
    box->show();
}

void DefaultMainDialogs::showSplash() {
    if (m_splash)
        return;
    m_splash = new Splash;
    m_splash->window.setObjectName(QStringLiteral("frmSplash"));
    m_splash->window.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&m_splash->window);
    m_splash->title = new QLabel(QStringLiteral("Dialmeter"), &m_splash->window);
    QFont big = m_splash->title->font();
    big.setPointSize(18);
    big.setBold(true);
    m_splash->title->setFont(big);
    m_splash->notice = new QLabel(&m_splash->window);
    m_splash->notice->setObjectName(QStringLiteral("lblNotifyUser"));
    layout->addWidget(m_splash->title);
    layout->addWidget(m_splash->notice);
    m_splash->window.resize(320, 120);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_splash->window.move(screen->availableGeometry().center() - m_splash->window.rect().center());
    m_splash->window.show();
}

void DefaultMainDialogs::setSplashNotice(const QString& text) {
    if (m_splash)
        m_splash->notice->setText(text);
}

void DefaultMainDialogs::closeSplash() {
    delete m_splash;
    m_splash = nullptr;
}

} // namespace ui
