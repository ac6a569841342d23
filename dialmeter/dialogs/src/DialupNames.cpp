/*
 * Walks the sub-keys by index until EnumKey answers non-zero, cutting each name out of a fixed
 * buffer.
 */
#include "dialogs/DialupNames.h"

#include "winglue/Reg.h"

namespace dialogs {

std::vector<std::string> dialupConnectionNames(winglue::Reg& reg) {
    std::vector<std::string> names;
    const int32_t key =
        reg.OpenKey(winglue::HKEY_CURRENT_USER, "RemoteAccess\\Profile", winglue::REG_OPTION_NON_VOLATILE);
    for (int32_t index = 0;; ++index) {
        std::string buffer(255, '\0');
        if (reg.EnumKey(key, index, buffer) != 0)
            break;
        // The buffer starts as 255 zero bytes, so the name ends at the first one left.
        buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
        const auto first = buffer.find_first_not_of(' ');
        const auto last = buffer.find_last_not_of(' ');
        // For " My ISP " first is 1 and last is 6, giving six characters. A name of blanks only
        // stays in the list as an empty string.
        names.push_back(first == std::string::npos ? std::string() : buffer.substr(first, last - first + 1));
    }
    reg.CloseKey(key);
    return names;
}

} // namespace dialogs
