// The capture over a store and a modem log taken from the input (cut at a line "----"; the
// first byte chooses the settings). A capture that went through keeps every store line, in its
// place, and is stable: a second capture of the same log adds nothing and leaves the store as it is. The log
// check in one pass leaves the same store as the capture followed by the pruning. Both ways of capturing
// agree.
#include "check.h"
#include "logcheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto settings = fuzzing::logSettings(data[0]);
    const auto [store, log] =
        fuzzing::storeAndLog(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const auto dir = fuzzing::scratchDirectory();
    fuzzing::FixedClock clock;
    fuzzing::UpDialup dialup;
    sessionstore::SessionStore sessions(dir, clock, dialup);
    fuzzing::writeFile(settings.logFile, log);

    // The general capture (the log's kept lines listed first) leaves the same store with the same
    // counts as the one that walks the store alongside a log in date order.
    for (bool onePass : {false, true}) {
        std::string outcome[2];
        sessionstore::LogCheckResult results[2];
        for (bool general : {false, true}) {
            fuzzing::writeFile(dir / "Modem.dat", store);
            sessions.setGeneralCapture(general);
            results[general] = onePass ? sessions.checkLog(settings) : sessions.Get_Log_Contents(settings);
            outcome[general] = fuzzing::readFile(dir / "Modem.dat");
        }
        sessions.setGeneralCapture(false);
        FUZZ_CHECK(outcome[0] == outcome[1]);
        const sessionstore::LogCheckResult &a = results[0], &b = results[1];
        FUZZ_CHECK(a.error == b.error && a.description == b.description && a.line == b.line);
        FUZZ_CHECK(a.linesRead == b.linesRead && a.linesMatched == b.linesMatched &&
                   a.linesStored == b.linesStored && a.linesPassedOver == b.linesPassedOver &&
                   a.firstPassedOverLine == b.firstPassedOverLine &&
                   a.firstPassedOverText == b.firstPassedOverText && a.linesPruned == b.linesPruned &&
                   a.storeLines == b.storeLines);
    }

    fuzzing::writeFile(dir / "Modem.dat", store);
    sessionstore::LogCheckResult first = sessions.Get_Log_Contents(settings);
    if (!first.ok()) {
        // A failure leaves the store as it was.
        FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == store);
        return 0;
    }
    FUZZ_CHECK(first.linesMatched + first.linesPassedOver <= first.linesRead);
    FUZZ_CHECK(first.linesStored <= first.linesMatched);
    FUZZ_CHECK(first.linesPassedOver == 0 || first.firstPassedOverLine > 0);
    const std::string captured = fuzzing::readFile(dir / "Modem.dat");
    const auto before = fuzzing::linesOf(store), after = fuzzing::linesOf(captured);
    FUZZ_CHECK(after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin()));
    sessionstore::LogCheckResult second = sessions.Get_Log_Contents(settings);
    FUZZ_CHECK(second.ok());
    FUZZ_CHECK(second.linesStored == 0);
    FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == captured);

    sessions.Keep_The_Last_Months(settings);
    const std::string twoSteps = fuzzing::readFile(dir / "Modem.dat");
    fuzzing::writeFile(dir / "Modem.dat", store);
    sessionstore::LogCheckResult onePass = sessions.checkLog(settings);
    FUZZ_CHECK(onePass.ok());
    FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == twoSteps);
    FUZZ_CHECK(onePass.linesStored == first.linesStored);
    return 0;
}
