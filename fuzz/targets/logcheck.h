#pragma once

// What the capture and pruning targets share: a store in the scratch directory with a fixed
// clock, a dial-up service that is always up, the settings of a modem log (a KeepLast
// that is no whole number among them), and the lines of a store.
#include "scratch.h"
#include "sessionstore/LineReader.h"
#include "sessionstore/SessionStore.h"

#include <string_view>
#include <vector>

namespace fuzzing {

class FixedClock : public logformat::Clock {
public:
    logformat::LocalDateTime now() const override {
        return {logformat::makeDate(2000, 9, 15), logformat::makeTime(12, 0, 0)};
    }
};

class UpDialup : public winglue::DialupService {
public:
    winglue::DialupState state() override { return {true, "Home"}; }
    bool hangUp() override { return true; }
    bool usable() override { return true; }
};

inline sessionstore::SettingsSnapshot logSettings(unsigned char choice) {
    sessionstore::SettingsSnapshot settings;
    settings.logFile = (scratchDirectory() / "ModemLog.txt").string();
    settings.dateFormat = (choice & 1) ? "dd.mm.yyyy" : "mm-dd-yyyy";
    settings.connectString = (choice & 2) ? "?Connection established" : "Connection established";
    settings.disconnectString = "Hanging up the modem";
    settings.preConnect = (choice & 4) ? "" : "Send: ATDT";
    settings.internetMajorVersion = (choice & 8) ? 5 : 4;
    settings.keepLast = (choice & 32) ? "1e2" : (choice & 16) ? "0" : "3";
    return settings;
}

// The lines of a text as the store's reader cuts them.
inline std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    sessionstore::LineReader reader(text);
    for (std::string_view line; reader.next(line);)
        lines.push_back(line);
    return lines;
}

} // namespace fuzzing
