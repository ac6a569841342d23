#include "testsupport/TempDir.h"

#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    m_dir = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(m_dir, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_dir, ignored);
}

void TempDir::write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDir::read(const std::filesystem::path& path) {
    try {
        return winglue::readFileIfExists(path, "the file").value_or("");
    } catch (const winglue::RuntimeError&) {
        return "";
    }
}

} // namespace testsupport
