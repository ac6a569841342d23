/*
 * Builds the directory a session store is tested in, and puts files there and reads them back byte
 * for byte.
 */
#include "store_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The store is declared after the directory, clock and dialup, so these exist before it is built.
StoreFixture::StoreFixture() : sessionStore(m_dir, clock, dialup) {}

std::vector<std::string> StoreFixture::strayFiles() const {
    std::vector<std::string> names;
    // The lock file is no stray either; names come in unspecified order.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        if (entry.path() != storePath() && entry.path() != logPath() &&
            entry.path().filename() != sessionstore::StoreLockName)
            names.push_back(entry.path().filename().string());
    return names;
}

void StoreFixture::write(const std::filesystem::path& file, const std::string& bytes) {
    // Binary mode keeps CR LF as given.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string StoreFixture::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file gives empty text, like an empty one; storeExists tells them apart.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// {"a", "b"} gives "a\r\nb\r\n", no lines give empty text.
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}
