// The capture and the pruning under the capture's settings as the settings file gives them
// (KeepLast, DateFormat, the dial, connect and disconnect strings with their wildcards) and a
// clock in any month. The input is "settings file\n----\nstore\n----\nmodem log"; its first byte
// chooses the clock's month and day. A capture that went through keeps every store line in its
// place and is stable; the pruning only drops lines and leaves their order; a failure leaves the
// store as it was.
#include "check.h"
#include "logcheck.h"

#include "sessionstore/SettingsSnapshot.h"
#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

class MonthClock : public logformat::Clock {
public:
    logformat::LocalDateTime now() const override { return at; }
    logformat::LocalDateTime at;
};

// Whether `part` is `whole` with some lines left out.
bool keepsOrder(const std::vector<std::string_view>& part, const std::vector<std::string_view>& whole) {
    std::size_t at = 0;
    for (std::string_view line : part) {
        while (at < whole.size() && whole[at] != line)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto dir = fuzzing::scratchDirectory();
    MonthClock clock;
    clock.at = {logformat::makeDate(2000, 1 + data[0] % 12, 1 + data[0] / 12 % 28),
                logformat::makeTime(12, 0, 0)};
    const auto [settingsText, rest] =
        fuzzing::storeAndLog(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const auto [store, log] = fuzzing::storeAndLog(rest);

    fuzzing::writeFile(dir / "Dialmeter.ini", settingsText);
    winglue::Ini ini;
    ini.setIniName((dir / "Dialmeter.ini").string());
    settings::Settings settings(ini);
    std::optional<std::int32_t> version;
    try {
        version = settings.integerStrict(settings::keys::DllVersion);
    } catch (const winglue::RuntimeError&) {
    }
    sessionstore::SettingsSnapshot snapshot = sessionstore::load(settings, version.value_or(0));
    snapshot.logFile = (dir / "ModemLog.txt").string();
    fuzzing::writeFile(snapshot.logFile, log);
    fuzzing::writeFile(dir / "Modem.dat", store);

    fuzzing::UpDialup dialup;
    sessionstore::SessionStore sessions(dir, clock, dialup);
    const sessionstore::LogCheckResult first = sessions.Get_Log_Contents(snapshot);
    if (!first.ok()) {
        FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == store);
        return 0;
    }
    FUZZ_CHECK(first.linesMatched + first.linesPassedOver <= first.linesRead);
    FUZZ_CHECK(first.linesStored <= first.linesMatched);
    const std::string captured = fuzzing::readFile(dir / "Modem.dat");
    const auto before = fuzzing::linesOf(store), after = fuzzing::linesOf(captured);
    FUZZ_CHECK(after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin()));
    const sessionstore::LogCheckResult second = sessions.Get_Log_Contents(snapshot);
    FUZZ_CHECK(second.ok() && second.linesStored == 0);
    FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == captured);

    sessions.Keep_The_Last_Months(snapshot);
    const std::string pruned = fuzzing::readFile(dir / "Modem.dat");
    FUZZ_CHECK(keepsOrder(fuzzing::linesOf(pruned), after));
    return 0;
}
