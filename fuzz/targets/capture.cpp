// The capture over a store and a modem log taken from the input (cut at a line "----"; the
// first byte chooses the settings). A capture that went through is stable: a second capture of
// the same log adds nothing and leaves the store as it is. The log check in one pass leaves the
// same store as the capture followed by the pruning.
#include "check.h"
#include "logcheck.h"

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
