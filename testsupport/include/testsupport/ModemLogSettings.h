#pragma once

#include "settings/LogSettings.h"

#include <string>
#include <utility>

namespace testsupport {

// The settings of the modem log that the tests and the benchmarks write: mm-dd-yyyy dates, the
// dial command "Send: ATDT", and the modem's "Connection established" and "Hanging up the modem".
inline settings::LogSettings modemLogSettings(std::string logFile) {
    return {std::move(logFile), "mm-dd-yyyy", "Connection established", "Hanging up the modem", "Send: ATDT"};
}

} // namespace testsupport
