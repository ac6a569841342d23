#include "tray/LogChecker.h"

namespace tray {

std::string describe(const LogCheckResult& result) {
    std::string text = result.description;
    const std::string file = result.file.string();
    if (!file.empty() && text.find(file) == std::string::npos) {
        text += result.line > 0 ? " in line " + std::to_string(result.line) + " of \"" : " (\"";
        text += file + "\"";
        if (result.line == 0)
            text += ")";
    }
    if (!result.reason.empty() && text.find(result.reason) == std::string::npos)
        text += ": " + result.reason;
    return text;
}

} // namespace tray
