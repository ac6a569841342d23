#pragma once

#include "testsupport/TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh directory tree standing in for /sys, /run, /etc/ppp and the like, removed afterwards.
class GlueFixture {
public:
    GlueFixture() : m_tmp("winglue-test"), m_root(m_tmp.dir()) {}

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path path(const std::string& relative) const { return m_root / relative; }

    // Writes the file, creating its directories; returns its full path.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        return file;
    }
    // An executable that stands in for a program found on PATH.
    std::filesystem::path program(const std::string& relative) const {
        std::filesystem::path file = write(relative, "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    testsupport::TempDir m_tmp;
    std::filesystem::path m_root;
};
