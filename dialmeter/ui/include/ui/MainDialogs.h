#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace settings {
class Settings;
}

namespace ui {

struct MainContext;

// The texts of one provider account row, as the account list shows them, and its place in the
// list (from 1).
struct AccountTexts {
    QString account, monthly, charges;
    int number = 0;
};

// The dialogs the main window opens. The main window calls these at the moments its buttons and
// menus name; each settings dialog writes the settings file itself, and the main window reloads
// the lists it shows from the file when the dialog returns.
class MainDialogs {
public:
    virtual ~MainDialogs() = default;

    virtual void showHolidays(QWidget* owner, MainContext& context) = 0;
    virtual void showSpecialDays(QWidget* owner, MainContext& context) = 0;
    virtual void addAccount(QWidget* owner, MainContext& context) = 0;
    virtual void editAccount(QWidget* owner, MainContext& context, const AccountTexts& account) = 0;
    virtual void showPreConnect(QWidget* owner, MainContext& context) = 0;
    virtual void showAdvancedPhoneOptions(QWidget* owner, MainContext& context) = 0;
    // "&About" from the Help menu: modal, owned by the main window.
    virtual void showAbout(QWidget* owner, MainContext& context) = 0;
    // The first start: the about box, not modal. Its OK button calls completeStartup, which shows
    // the splash, runs the first search, shows the main window and records the first start.
    virtual void showFirstRunAbout(settings::Settings& settings, std::function<void()> completeStartup) = 0;
    virtual void showSplash() = 0;
    virtual void setSplashNotice(const QString& text) = 0;
    virtual void closeSplash() = 0;
};

// The program's dialogs.
class QtMainDialogs : public MainDialogs {
public:
    // moreConnectionNames adds dial-up connection names to the pppd peers that the account
    // dialogs offer (NetworkManager's, when the program has that back end).
    explicit QtMainDialogs(std::function<std::vector<std::string>()> moreConnectionNames = {});
    ~QtMainDialogs() override;

    void showHolidays(QWidget* owner, MainContext& context) override;
    void showSpecialDays(QWidget* owner, MainContext& context) override;
    void addAccount(QWidget* owner, MainContext& context) override;
    void editAccount(QWidget* owner, MainContext& context, const AccountTexts& account) override;
    void showPreConnect(QWidget* owner, MainContext& context) override;
    void showAdvancedPhoneOptions(QWidget* owner, MainContext& context) override;
    void showAbout(QWidget* owner, MainContext& context) override;
    void showFirstRunAbout(settings::Settings& settings, std::function<void()> completeStartup) override;
    void showSplash() override;
    void setSplashNotice(const QString& text) override;
    void closeSplash() override;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace ui
