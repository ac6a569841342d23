// The pruning of a store taken from the input (the first byte chooses the settings): it loses no
// line it cannot date, its counts add up, and a second pruning finds nothing more to do.
#include "check.h"
#include "logcheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto settings = fuzzing::logSettings(data[0]);
    const std::string_view store(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto dir = fuzzing::scratchDirectory();
    fuzzing::FixedClock clock;
    fuzzing::UpDialup dialup;
    sessionstore::SessionStore sessions(dir, clock, dialup);
    fuzzing::writeFile(dir / "Modem.dat", store);
    sessionstore::LogCheckResult first = sessions.Keep_The_Last_Months(settings);
    FUZZ_CHECK(first.ok());
    if (first.linesRead == 0)
        return 0;
    FUZZ_CHECK(first.storeLines + first.linesPruned == first.linesRead);
    FUZZ_CHECK(first.linesPassedOver <= first.storeLines);
    const std::string pruned = fuzzing::readFile(dir / "Modem.dat");
    sessionstore::LogCheckResult second = sessions.Keep_The_Last_Months(settings);
    FUZZ_CHECK(second.ok());
    FUZZ_CHECK(second.linesPruned == 0);
    FUZZ_CHECK(second.linesPassedOver == first.linesPassedOver);
    FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == pruned);
    return 0;
}
