#pragma once

#include "ui/MainContext.h"
#include "ui/MainDialogs.h"
#include "ui/UiDesktop.h"
#include "ui/frmMain.h"

#include "settings/Settings.h"
#include "testsupport/FakeClock.h"
#include "testsupport/QtTestSupport.h"
#include "testsupport/RecordingDesktop.h"
#include "winglue/Ini.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

// The settings of the usual modem log, dates as mm-dd-yyyy: one tariff band, one account and the
// phone's dial fee.
inline const std::string kSettings = "[General]\n"
                                     "PreConnect=Dialing\n"
                                     "PhoneMonthly=15\n"
                                     "DecNumber=2\n"
                                     "ISPFeeIdx=1\n"
                                     "PhoCoIndex=1\n"
                                     "[ISP]\n"
                                     "ConnectString=Connection established\n"
                                     "DisconnectString=Hanging up\n"
                                     "DateFormat=mm-dd-yyyy\n"
                                     "[Phone]\n"
                                     "PreConnectFee=0.05\n"
                                     "[1]\nName=Default\nTF=00:00:00\nTT=23:59:59\nCost=0.002\n"
                                     "[ISP1]\nAcc=HomeNet\nMonthly=10\nCharges=1\n";

// The desktop with every answer scripted ahead and every question recorded.
class ScriptedDesktop : public ui::UiDesktop {
public:
    winglue::MsgResult messageBox(const winglue::Message& message) override {
        return recorder.messageBox(message);
    }
    void beep() override { recorder.beep(); }
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments) override {
        return recorder.startProgram(program, arguments);
    }
    std::optional<QString> saveFileName(QWidget*, const ui::SaveFileRequest& request) override {
        saveRequests.push_back(request);
        return saveAnswer;
    }
    std::unique_ptr<QPrinter> choosePrinter(QWidget*) override;
    std::optional<QFont> chooseFont(QWidget*, const QFont& initial, bool fixedPitchOnly) override {
        fontRequests.push_back({initial, fixedPitchOnly});
        return fontAnswer;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return colorAnswer; }
    std::string chooseModemLog(QWidget*, const std::string& prompt, const std::string& current) override {
        chooserPrompts.push_back(prompt);
        chooserCurrent.push_back(current);
        return chooserAnswer;
    }

    const std::vector<winglue::Message>& messages() const { return recorder.messages; }
    int beeps() const { return recorder.beeps; }

    testsupport::RecordingDesktop recorder;
    std::optional<QString> saveAnswer;
    std::vector<ui::SaveFileRequest> saveRequests;
    QString printFile; // empty: the print dialog is cancelled
    int printCopies = 1;
    std::optional<QFont> fontAnswer;
    struct FontRequest {
        QFont initial;
        bool fixedPitchOnly;
    };
    std::vector<FontRequest> fontRequests;
    std::optional<QColor> colorAnswer;
    std::string chooserAnswer;
    std::vector<std::string> chooserPrompts;
    std::vector<std::string> chooserCurrent; // the log in use at each question
};

// Records which dialog the main window opened, in order.
class RecordingDialogs : public ui::MainDialogs {
public:
    void showHolidays(QWidget*, ui::MainContext&) override { shown.push_back("holidays"); }
    void showSpecialDays(QWidget*, ui::MainContext&) override { shown.push_back("special days"); }
    void addAccount(QWidget*, ui::MainContext&) override {
        shown.push_back("add account");
        if (onAddAccount)
            onAddAccount();
    }
    void editAccount(QWidget*, ui::MainContext&, const ui::AccountTexts& account) override {
        shown.push_back("edit account #" + std::to_string(account.number) + " " +
                        account.account.toStdString() + " " + account.monthly.toStdString() + " " +
                        account.charges.toStdString());
    }
    void showPreConnect(QWidget*, ui::MainContext&) override { shown.push_back("dial option"); }
    void showAdvancedPhoneOptions(QWidget*, ui::MainContext&) override { shown.push_back("advanced"); }
    void showAbout(QWidget*, ui::MainContext&) override { shown.push_back("about"); }
    void showFirstRunAbout(settings::Settings&, std::function<void()> complete) override {
        shown.push_back("first-run about");
        completeStartup = std::move(complete);
    }
    void showSplash() override { shown.push_back("splash"); }
    void setSplashNotice(const QString& text) override { shown.push_back("notice " + text.toStdString()); }
    void closeSplash() override { shown.push_back("close splash"); }

    std::vector<std::string> shown;
    std::function<void()> completeStartup;
    std::function<void()> onAddAccount;
};

// A program directory with a settings file and a store, and a main window over them.
class UiFixture : public ::testing::Test {
protected:
    UiFixture();
    ~UiFixture() override;

    // Writes the settings file from its text (LF line ends) and the store from its lines.
    void writeSettings(const std::string& text);
    void writeStore(const std::vector<std::string>& lines);
    std::string stored(std::string_view section, std::string_view key);
    std::string settingsText() const;

    ui::frmMain& openWindow();
    void closeWindow();
    // Runs a search from Search to its end, turning the event loop meanwhile.
    void search();

    // Finds a control of the window, building first the pages that were not shown yet; a missing
    // control ends the test.
    template <class T> T* find(const char* name) {
        if (window->findChild<T*>(QString::fromLatin1(name)) == nullptr)
            window->buildPages();
        return testsupport::control<T>(window.get(), name);
    }
    // Clicks a button, showing its page first as a user would.
    void click(const char* name);
    void showPageOf(QWidget* control);
    QWidget* page(int index);
    void typeInto(const char* name, const QString& text);

    QTemporaryDir dir;
    winglue::Ini ini;
    settings::Settings settings{ini};
    ScriptedDesktop desktop;
    RecordingDialogs dialogs;
    engine::LocaleConventions locale = engine::LocaleConventions::english();
    testsupport::FakeClock clock{{logformat::makeDate(2000, 9, 13), logformat::makeTime(10, 0, 0)}};
    std::unique_ptr<ui::MainContext> context;
    std::unique_ptr<ui::frmMain> window;
};

} // namespace uitest
