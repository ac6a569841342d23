#include "tray/LogChecker.h"

namespace tray {

std::string describe(const LogCheckResult& result) {
    std::string text = result.description;
    if (!result.file.empty()) {
        text += result.line > 0 ? " in line " + std::to_string(result.line) + " of \"" : " (\"";
        text += result.file.string() + "\"";
        if (result.line == 0)
            text += ")";
    }
    if (!result.reason.empty())
        text += ": " + result.reason;
    return text;
}

} // namespace tray
