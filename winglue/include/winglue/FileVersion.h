#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace winglue {

class DialupService;

// The name under which the tray asks for the Internet library's version.
inline constexpr std::string_view internetLibraryName = "Wininet.dll";

// Stands in for the file version reader. Only the Internet library has a version here: its major
// version (the third of the fourteen numbers) is 5 when a dial-up back end is usable on this
// machine, which switches on the connection watch, and 4 otherwise. Any other file answers
// fourteen zeros, as a file without version information does.
class FileVersion {
public:
    explicit FileVersion(DialupService& dialup);

    // filePath may use / or \ as separator; its file name is compared without regard to case.
    std::array<int32_t, 14> GetFileVersion(std::string_view filePath);

private:
    DialupService& m_dialup;
};

} // namespace winglue
