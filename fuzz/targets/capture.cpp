// The capture over a store and a modem log taken from the input (cut at a line "----"; the
// first byte chooses the settings). A capture that went through keeps every store line, in its
// place, and is stable: a second capture of the same log adds nothing and leaves the store as it is. The log
// check in one pass leaves the same store as the capture followed by the pruning. The capture leaves the
// store that comparing every new line with every store line leaves.
#include "check.h"
#include "logcheck.h"

#include "logformat/LogLine.h"
#include "sessionstore/LineClassifier.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The capture done the plain way: every kept line of the log is compared with every store line, a
// dial line right after a kept dial line takes its place, and one line of such a pair that a store
// line has drops the pair. Nothing when a setting is no pattern.
std::optional<std::string> plainCapture(const sessionstore::SettingsSnapshot& settings,
                                        std::string_view store, std::string_view log,
                                        const std::string& connection) {
    try {
        const sessionstore::LineClassifier classes(settings);
        const logformat::DateFormat format(settings.dateFormat);
        if (!store.empty())
            classes.classify({});
        std::string written;
        std::vector<logformat::LineStamp> stored;
        for (std::string_view line : fuzzing::linesOf(store)) {
            written.append(line).append("\r\n");
            logformat::StampReader stamps(format);
            if (classes.classify(line).kept())
                if (logformat::StampResult stamp = stamps.read(line))
                    stored.push_back(stamp.stamp);
        }
        struct Slot {
            std::string line;
            bool dropped = false;
        };
        std::vector<Slot> slots;
        bool pendingDial = false;
        sessionstore::LineReader reader(log, format);
        for (std::string_view line; reader.next(line);) {
            logformat::StampReader stamps(format);
            const logformat::StampResult stamp = stamps.read(line);
            if (!stamp || logformat::MessageTail(line).empty())
                continue;
            const sessionstore::LineClass lineClass = classes.classify(line);
            if (!lineClass.kept())
                continue;
            if (lineClass.dial && pendingDial) {
                pendingDial = false;
            } else {
                slots.emplace_back();
                pendingDial = lineClass.dial;
            }
            Slot& slot = slots.back();
            const bool duplicate =
                std::any_of(stored.begin(), stored.end(), [&](const logformat::LineStamp& s) {
                    return s.date == stamp.stamp.date && s.time == stamp.stamp.time;
                });
            if (duplicate)
                slot.dropped = true;
            else if (!slot.dropped)
                slot.line = std::string(line) +
                            (lineClass.dial && settings.internetMajorVersion >= 5 ? "-" + connection : "");
        }
        for (const Slot& slot : slots)
            if (!slot.dropped)
                written += slot.line + "\r\n";
        return written;
    } catch (const logformat::FormatError&) {
        return std::nullopt;
    }
}

} // namespace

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
    const std::optional<std::string> plain = plainCapture(settings, store, log, dialup.state().name);
    FUZZ_CHECK(first.ok() == plain.has_value());
    if (!first.ok()) {
        // A failure leaves the store as it was.
        FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == store);
        return 0;
    }
    FUZZ_CHECK(first.linesMatched + first.linesPassedOver <= first.linesRead);
    FUZZ_CHECK(first.linesStored <= first.linesMatched);
    FUZZ_CHECK(first.linesPassedOver == 0 || first.firstPassedOverLine > 0);
    const std::string captured = fuzzing::readFile(dir / "Modem.dat");
    FUZZ_CHECK(captured == *plain);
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
