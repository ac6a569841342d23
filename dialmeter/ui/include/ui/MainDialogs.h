#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui {

// The texts of one provider account row, as the account list shows them.
struct AccountTexts {
    QString account, monthly, charges;
};

// The dialogs the main window opens. The main window calls these at the moments its buttons and
// menus name; each settings dialog writes the settings file itself, and the main window reloads
// the lists it shows from the file when the dialog returns.
class MainDialogs {
public:
    virtual ~MainDialogs() = default;

    virtual void showHolidays(QWidget* owner) = 0;
    virtual void showSpecialDays(QWidget* owner) = 0;
    virtual void addAccount(QWidget* owner) = 0;
    virtual void editAccount(QWidget* owner, const AccountTexts& account) = 0;
    virtual void showPreConnect(QWidget* owner) = 0;
    virtual void showAdvancedPhoneOptions(QWidget* owner) = 0;
    // "&About" from the Help menu: modal, owned by the main window.
    virtual void showAbout(QWidget* owner) = 0;
    // The first start: the about box, not modal. Its OK button calls completeStartup, which shows
    // the splash, runs the first search, shows the main window and records the first start.
    virtual void showFirstRunAbout(std::function<void()> completeStartup) = 0;
    virtual void showSplash() = 0;
    virtual void setSplashNotice(const QString& text) = 0;
    virtual void closeSplash() = 0;
};

// Small built-in dialogs: an about box with an OK button, a splash label, and settings dialogs
// that show nothing.
class DefaultMainDialogs : public MainDialogs {
public:
    DefaultMainDialogs();
    ~DefaultMainDialogs() override;

    void showHolidays(QWidget*) override {}
    void showSpecialDays(QWidget*) override {}
    void addAccount(QWidget*) override {}
    void editAccount(QWidget*, const AccountTexts&) override {}
    void showPreConnect(QWidget*) override {}
    void showAdvancedPhoneOptions(QWidget*) override {}
    void showAbout(QWidget* owner) override;
    void showFirstRunAbout(std::function<void()> completeStartup) override;
    void showSplash() override;
    void setSplashNotice(const QString& text) override;
    void closeSplash() override;

private:
    struct Splash;
    Splash* m_splash = nullptr;
};

} // namespace ui
