/*
 * Lays out the files a test works on in its temporary directory. Settings can be written as raw
 * lines or key by key through ini; the store is written and read as plain bytes.
 */
#include "support/StoreFixture.h"

#include <fstream>
#include <iterator>

StoreFixture::StoreFixture() {
    ini.setIniName(settingsFile().string());
}

void StoreFixture::writeSettings(const std::vector<std::string>& lines) {
    // Opening truncates the file, so keys set earlier through write are lost.
    std::ofstream out(settingsFile(), std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\r\n";
}

void StoreFixture::write(const std::vector<Setting>& keys) {
    for (const Setting& s : keys)
        ini.WriteINI(s.section, s.key, s.value);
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

// Hundredths are fixed at 00, so time is given as hh:mm:ss.
std::string logLine(const std::string& date, const std::string& time, const std::string& message) {
    return date + " " + time + ".00 - " + message;
}
