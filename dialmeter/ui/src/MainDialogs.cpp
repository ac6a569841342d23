/*
 * Passes dialog requests on to free functions in the dialogs namespace, handing each one just the
 * parts of MainContext it needs. Helpers that must outlive a single call (the URL opener, the Reg
 * object and the splash window) live in Parts, held by m_parts. The splash has its own cycle:
 * showSplash creates it, setSplashNotice changes its text while it exists, and closeSplash
 * destroys it.
 */
#include "ui/MainDialogs.h"

#include "ui/MainContext.h"
#include "ui/UiDesktop.h"

#include "dialogs/MainDialogsImpl.h"
#include "dialogs/frmSplash.h"
#include "qtdesktop/QtDesktop.h"
#include "winglue/Reg.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

namespace {
winglue::RegOptions regOptions(std::function<std::vector<std::string>()> moreConnectionNames) {
    winglue::RegOptions options;
    options.moreConnectionNames = std::move(moreConnectionNames);
    return options;
}
} // namespace

struct QtMainDialogs::Parts {
    explicit Parts(std::function<std::vector<std::string>()> moreConnectionNames)
        : reg(regOptions(std::move(moreConnectionNames))) {}
    qtdesktop::DesktopUrlOpener urls;
    winglue::Reg reg;
    std::unique_ptr<dialogs::frmSplash> splash;
};

QtMainDialogs::QtMainDialogs(std::function<std::vector<std::string>()> moreConnectionNames)
    : m_parts(std::make_unique<Parts>(std::move(moreConnectionNames))) {}

// Defaulted here, where Parts is a complete type, because unique_ptr needs that to delete it.
QtMainDialogs::~QtMainDialogs() = default;

void QtMainDialogs::showHolidays(QWidget* owner, MainContext& context) {
    dialogs::showHolidays(owner, context.settings, context.locale, context.clock);
}

void QtMainDialogs::showSpecialDays(QWidget* owner, MainContext& context) {
    dialogs::showSpecialDays(owner, context.settings, context.locale.language);
}

void QtMainDialogs::addAccount(QWidget* owner, MainContext& context) {
    // The account names already in the settings go along with the request, in their stored order.
    QStringList listed;
    for (const auto& account : context.settings.ispAccounts())
        listed << QString::fromStdString(account.acc);
    dialogs::showAddAccount(owner, context.settings, context.desktop, context.locale, m_parts->reg, listed);
}

void QtMainDialogs::editAccount(QWidget* owner, MainContext& context, const AccountTexts& account) {
    dialogs::showEditAccount(owner, context.settings, context.desktop, context.locale, m_parts->reg,
                             account.number, {account.account, account.monthly, account.charges});
}

void QtMainDialogs::showPreConnect(QWidget* owner, MainContext& context) {
    dialogs::showDialOption(owner, context.settings, context.desktop, context.locale);
}

void QtMainDialogs::showAdvancedPhoneOptions(QWidget* owner, MainContext& context) {
    dialogs::showAdvancedPhoneOption(owner, context.settings);
}

void QtMainDialogs::showAbout(QWidget* owner, MainContext& context) {
    dialogs::showAbout(owner, context.settings, m_parts->urls);
}

void QtMainDialogs::showFirstRunAbout(settings::Settings& settings, std::function<void()> completeStartup) {
    dialogs::showFirstRunAbout(settings, m_parts->urls, std::move(completeStartup));
}

void QtMainDialogs::showSplash() {
    // A splash that already exists is kept, so a second call neither recreates nor moves it.
    if (m_parts->splash)
        return;
    m_parts->splash = std::make_unique<dialogs::frmSplash>();
    // The size must be final before the centring below reads rect(). On a 1920x1080 area starting
    // at 0,0 a 400x200 splash moves to (959,539) - (199,99) = (760,440).
    m_parts->splash->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_parts->splash->move(screen->availableGeometry().center() - m_parts->splash->rect().center());
    m_parts->splash->show();
}

void QtMainDialogs::setSplashNotice(const QString& text) {
    if (m_parts->splash)
        m_parts->splash->setNotice(text);
}

void QtMainDialogs::closeSplash() {
    // Deletes the window; without a splash it does nothing, and showSplash can build a new one
    // afterwards.
    m_parts->splash.reset();
}

} // namespace ui
