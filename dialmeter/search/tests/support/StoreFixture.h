#pragma once

#include "settings/Settings.h"
#include "testsupport/TempDir.h"
#include "winglue/Ini.h"

#include <filesystem>
#include <string>
#include <vector>

// One key of the settings file, as a test lays out a tariff.
struct Setting {
    std::string section, key, value;
};

// A program directory in a temporary folder with a settings file and a session store.
class StoreFixture {
public:
    StoreFixture();

    // Writes "Dialmeter.ini" from its lines (CR LF between them).
    void writeSettings(const std::vector<std::string>& lines);
    // Writes each key through the settings file's own writer, over what is there.
    void write(const std::vector<Setting>& keys);
    // Writes "Modem.dat" from its lines, CR LF after each.
    void writeStore(const std::vector<std::string>& lines);
    // The bytes of "Modem.dat" as they are now.
    std::string storeBytes() const;

    testsupport::TempDir tmp{"dialmeter-search"};
    std::filesystem::path dir = tmp.dir();
    std::filesystem::path store() const { return dir / "Modem.dat"; }
    std::filesystem::path settingsFile() const { return dir / "Dialmeter.ini"; }

    winglue::Ini ini;
    settings::Settings settings{ini};
};

// A modem log line: "mm-dd-yyyy hh:mm:ss.00 - message".
std::string logLine(const std::string& date, const std::string& time, const std::string& message);
