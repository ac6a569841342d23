#pragma once

// What the capture and pruning targets share: a store in the scratch directory with a fixed
// clock, a dial-up service that is always up, and the settings of a Windows modem log.
#include "scratch.h"
#include "sessionstore/SessionStore.h"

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
    settings.DateFormat = (choice & 1) ? "dd.mm.yyyy" : "mm-dd-yyyy";
    settings.ConnectString = (choice & 2) ? "?Connection established" : "Connection established";
    settings.DisconnectString = "Hanging up the modem";
    settings.PreConnect = (choice & 4) ? "" : "Send: ATDT";
    settings.InternetMajorVersion = (choice & 8) ? 5 : 4;
    settings.KeepLast = (choice & 16) ? "0" : "3";
    return settings;
}

} // namespace fuzzing
