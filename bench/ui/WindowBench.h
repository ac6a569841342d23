// What the window benchmark and the window profiling harness share: a desktop that answers
// nothing, a scratch program directory and a tariff.
#pragma once

#include "ui/UiDesktop.h"

#include "settings/Settings.h"
#include "winglue/Ini.h"

#include <QPrinter>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace benchsupport {

// Answers nothing: the benchmarks never reach a dialog.
class QuietDesktop : public ui::UiDesktop {
public:
    // Answers at once, so an unattended run does not wait for a user.
    winglue::MsgResult messageBox(const winglue::Message&) override { return winglue::MsgResult::Ok; }
    void beep() override {}
    bool startProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    std::optional<QString> saveFileName(QWidget*, const ui::SaveFileRequest&) override {
        return std::nullopt;
    }
    std::unique_ptr<QPrinter> choosePrinter(QWidget*) override { return nullptr; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&, bool) override { return std::nullopt; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    std::string chooseModemLog(QWidget*, const std::string&, const std::string&) override { return {}; }
};

// Owns a directory on disk and deletes it with all its contents when destroyed. The process id in
// the name keeps two simultaneous runs apart, and the name argument separates several directories
// within one process. settings is built from ini and must stay declared after it.
struct Directory {
    explicit Directory(const std::string& name) {
        path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        ini.setIniName((path / "Dialmeter.ini").string());
    }
    ~Directory() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
    winglue::Ini ini;
    settings::Settings settings{ini};
};

// The ini must already have its file name, which Directory's constructor sees to. Call this before
// a window or a search uses the settings.
inline void writeTariff(winglue::Ini& ini) {
    const char* const general[][2] = {
        {"DllVersion", "5"}, {"PreConnect", "Dialing"}, {"DecNumber", "2"}, {"PhoneMonthly", "12500"},
        {"FreeTime", "120"}, {"PhoCoIndex", "2"},       {"ISPFeeIdx", "2"}};
    for (const auto& [key, value] : general)
        ini.WriteINI("General", key, value);
    ini.WriteINI("Phone", "FreeTime", "30");
    ini.WriteINI("Phone", "PreConnectFee", "150");
    ini.WriteINI("ISP", "PreConnectFee", "75");
    ini.WriteINI("ISP", "ConnectString", "Connection established");
    ini.WriteINI("ISP", "DisconnectString", "Hanging up");
    ini.WriteINI("ISP", "DateFormat", "mm-dd-yyyy");
    // Together the two bands cover the day without a gap: 4.75 from 08:00:00 to 17:59:59, and 2
    // from 18:00:00 over midnight to 07:59:59.
    const char* const bands[][4] = {{"Default", "08:00:00", "17:59:59", "4.75"},
                                    {"Default", "18:00:00", "07:59:59", "2"}};
    for (int i = 0; i < 2; ++i) {
        // Band sections are numbered from 1, so index 0 becomes section "1".
        std::string section = std::to_string(i + 1);
        ini.WriteINI(section, "Name", bands[i][0]);
        ini.WriteINI(section, "TF", bands[i][1]);
        ini.WriteINI(section, "TT", bands[i][2]);
        ini.WriteINI(section, "Cost", bands[i][3]);
    }
    // These go to sections ISP1 and ISP2. The names match the text after "Dialing.-" in the stores
    // of the window benchmark, which also dials "Office", a name with no account here.
    const char* const accounts[][3] = {{"HomeNet", "50000", "3600"}, {"CityLink", "0", "4200"}};
    for (int i = 0; i < 2; ++i) {
        std::string section = "ISP" + std::to_string(i + 1);
        ini.WriteINI(section, "Acc", accounts[i][0]);
        ini.WriteINI(section, "Monthly", accounts[i][1]);
        ini.WriteINI(section, "Charges", accounts[i][2]);
    }
}

} // namespace benchsupport
