#include "winglue/FileVersion.h"

#include "SystemFiles.h"
#include "winglue/Dialup.h"

namespace winglue {

namespace {
constexpr size_t majorVersionIndex = 2;
}

FileVersion::FileVersion(DialupService& dialup) : m_dialup(dialup) {}

std::array<int32_t, 14> FileVersion::GetFileVersion(std::string_view filePath) {
    std::array<int32_t, 14> numbers{};
    size_t separator = filePath.find_last_of("/\\");
    std::string_view fileName =
        separator == std::string_view::npos ? filePath : filePath.substr(separator + 1);
    if (winglue::equalsNoCase(fileName, internetLibraryName))
        numbers[majorVersionIndex] = m_dialup.usable() ? 5 : 4;
    return numbers;
}

} // namespace winglue
