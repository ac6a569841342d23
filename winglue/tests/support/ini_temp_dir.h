#pragma once

#include "testsupport/TempDir.h"

#include <string>

// A fresh directory for one test's settings file.
class IniTempDir : public testsupport::TempDir {
public:
    IniTempDir() : TempDir("ini-test") {}
    std::string file(const std::string& name = "Dialmeter.ini") const { return TempDir::file(name); }
};
