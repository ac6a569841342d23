/*
 * Turns a failed half of the log check into the title and text of its box, or into nothing for
 * errors that are passed over silently.
 */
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

std::optional<LogCheckMessage> failureMessage(LogCheckHalf half, const LogCheckResult& result) {
    if (result.ok())
        return std::nullopt;
    const std::string number = std::to_string(result.error);
    if (half == LogCheckHalf::Capture) {
        if (result.error == 9 || result.error == 75)
            return std::nullopt;
        return LogCheckMessage{"Dialmeter - Get_Log_Contents", "Error '" + number + "', " + describe(result)};
    }
    if (result.error == sessionstore::StoreInUse)
        return std::nullopt;
    return LogCheckMessage{"Dialmeter - Keep_The_Last_Months", "No.: " + number + " - " + describe(result)};
}

} // namespace tray
