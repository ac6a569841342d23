#pragma once

#include "settings/Settings.h"
#include "testsupport/TempDir.h"
#include "winglue/Ini.h"

#include <string>

#include <gtest/gtest.h>

using testsupport::TempDir;

// A settings file of its own for each test, reached through Settings.
class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest() { ini.setIniName(path); }

    void setFile(const std::string& bytes) { TempDir::write(path, bytes); }
    std::string file() const { return TempDir::read(path); }

    TempDir tmp;
    std::string path = tmp.file("Dialmeter.ini");
    winglue::Ini ini;
    settings::Settings settings{ini};
};
