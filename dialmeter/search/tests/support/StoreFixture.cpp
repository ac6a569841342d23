#include "support/StoreFixture.h"

#include <fstream>
#include <iterator>
#include <random>

StoreFixture::StoreFixture() {
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() / ("dialmeter-search-" + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    ini.setIniName(settingsFile().string());
}

StoreFixture::~StoreFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void StoreFixture::writeSettings(const std::vector<std::string>& lines) {
    std::ofstream out(settingsFile(), std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

void StoreFixture::writeStore(const std::vector<std::string>& lines) {
    std::ofstream out(store(), std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

std::string StoreFixture::storeBytes() const {
    std::ifstream in(store(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string logLine(const std::string& date, const std::string& time, const std::string& message) {
    return date + " " + time + ".00 - " + message;
}
