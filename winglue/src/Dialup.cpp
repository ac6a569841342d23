#include "winglue/Dialup.h"

#include <algorithm>

namespace winglue {

namespace {
bool isControl(char c) {
    return (c >= 0 && c < 0x20) || c == 0x7f;
}
} // namespace

bool hasControlCharacter(std::string_view name) {
    return std::any_of(name.begin(), name.end(), isControl);
}

std::string connectionName(std::string_view name) {
    std::string result(name);
    std::replace_if(result.begin(), result.end(), isControl, '_');
    return result;
}

} // namespace winglue
