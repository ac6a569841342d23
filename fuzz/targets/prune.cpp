// The pruning of a store taken from the input (the first byte chooses the settings): it loses no
// line it cannot date nor one dated after the current month, a KeepLast that is no whole number
// removes nothing and says so, its counts add up, and a second pruning finds nothing more to do.
#include "check.h"
#include "logcheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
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
    const std::string pruned = fuzzing::readFile(dir / "Modem.dat");
    FUZZ_CHECK(first.notice.empty() == sessionstore::monthsToKeep(settings.keepLast).has_value());
    if (!first.notice.empty())
        FUZZ_CHECK(pruned == store);
    // The lines dated after September 2000 (the clock's month) all stay, in their order.
    const logformat::DateFormat format(settings.dateFormat);
    const auto kept = fuzzing::linesOf(pruned);
    auto next = kept.begin();
    for (std::string_view line : fuzzing::linesOf(store)) {
        const std::optional<logformat::Date> date = format.read(line.substr(0, line.find(' ')));
        if (line.find(' ') != std::string_view::npos && date && *date > logformat::makeDate(2000, 9, 30)) {
            next = std::find(next, kept.end(), line);
            FUZZ_CHECK(next != kept.end());
            ++next;
        }
    }
    if (first.linesRead == 0)
        return 0;
    FUZZ_CHECK(first.storeLines + first.linesPruned == first.linesRead);
    FUZZ_CHECK(first.linesPassedOver <= first.storeLines);
    sessionstore::LogCheckResult second = sessions.Keep_The_Last_Months(settings);
    FUZZ_CHECK(second.ok());
    FUZZ_CHECK(second.linesPruned == 0);
    FUZZ_CHECK(second.linesPassedOver == first.linesPassedOver);
    FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == pruned);
    return 0;
}
