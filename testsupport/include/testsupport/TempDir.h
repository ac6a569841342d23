#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh directory for one test, removed with everything in it afterwards (a directory the test
// made unreadable included).
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "dialmeter-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }
    std::string file(const std::string& name) const { return (m_dir / name).string(); }

    static void write(const std::filesystem::path& path, const std::string& bytes);
    // The file's bytes; "" when it cannot be read.
    static std::string read(const std::filesystem::path& path);

private:
    std::filesystem::path m_dir;
};

} // namespace testsupport
