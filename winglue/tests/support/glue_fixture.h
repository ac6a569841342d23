#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// A fresh directory tree standing in for /sys, /run, /etc/ppp and the like, removed afterwards.
class GlueFixture {
public:
    GlueFixture() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/winglue-test-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary directory");
        m_root = pattern;
    }
    ~GlueFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    GlueFixture(const GlueFixture&) = delete;
    GlueFixture& operator=(const GlueFixture&) = delete;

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
    std::filesystem::path m_root;
};
