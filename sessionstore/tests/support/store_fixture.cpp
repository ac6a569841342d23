#include "store_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

StoreFixture::StoreFixture() : sessionStore(m_dir, clock, dialup) {
    settings.logFile = logPath().string();
    settings.DateFormat = "mm-dd-yyyy";
    settings.ConnectString = "Connection established";
    settings.DisconnectString = "Hanging up the modem";
    settings.PreConnect = "Send: ATDT";
    settings.InternetMajorVersion = 4;
    settings.KeepLast = "3";
}

sessionstore::LogCheckResult StoreFixture::capture() {
    sessionstore::LogCheckResult result = sessionStore.Get_Log_Contents(settings);
    if (!result.ok()) {
        status = "Error";
        if (result.error != 9 && result.error != 75)
            desktop.messageBox({"Dialmeter - Get_Log_Contents",
                                "Error '" + std::to_string(result.error) + "', " + result.description,
                                winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
    }
    return result;
}

sessionstore::LogCheckResult StoreFixture::prune() {
    sessionstore::LogCheckResult result = sessionStore.Keep_The_Last_Months(settings);
    if (!result.ok())
        desktop.messageBox({"Dialmeter - Keep_The_Last_Months",
                            "No.: " + std::to_string(result.error) + " - " + result.description,
                            winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
    return result;
}

std::vector<std::string> StoreFixture::strayFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        if (entry.path() != storePath() && entry.path() != logPath() &&
            entry.path().filename() != sessionstore::StoreLockName)
            names.push_back(entry.path().filename().string());
    return names;
}

void StoreFixture::write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string StoreFixture::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}
