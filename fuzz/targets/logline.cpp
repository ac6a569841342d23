// The line functions with a date pattern: the first line of the input is the DateFormat setting,
// every further line a log or store line. The throwing and the non-throwing readers must agree,
// the reader that remembers the last date text must answer as a fresh one, and a written date
// must be as long as announced.
#include "logformat/LogLine.h"
#include "check.h"
#include "logformat/DateFormat.h"
#include "logformat/FormatError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t patternEnd = input.find('\n');
    const logformat::DateFormat format(input.substr(0, patternEnd));
    input.remove_prefix(patternEnd == std::string_view::npos ? input.size() : patternEnd + 1);

    logformat::StampReader reader(format);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);

        const logformat::StampResult stamp = logformat::StampReader(format).read(line);
        const logformat::StampResult remembered = reader.read(line);
        FUZZ_CHECK(stamp.code == remembered.code);
        if (stamp)
            FUZZ_CHECK(stamp.stamp == remembered.stamp);

        int code = 0;
        logformat::LineStamp thrown{};
        try {
            thrown.date = logformat::LineDate(line, format);
            thrown.time = logformat::LineTime(line);
        } catch (const logformat::FormatError& error) {
            code = error.code();
        }
        FUZZ_CHECK(code == stamp.code);
        if (stamp) {
            FUZZ_CHECK(thrown == stamp.stamp);
            const std::string written = format.write(stamp.stamp.date);
            FUZZ_CHECK(written.size() == format.writtenLength(stamp.stamp.date));
            const std::string seen =
                logformat::lastSeenLine(format, {stamp.stamp.date, stamp.stamp.time}, "x");
            FUZZ_CHECK(!seen.empty());
        } else {
            const logformat::FormatError error = logformat::stampError(line, format, stamp.code);
            FUZZ_CHECK(error.code() == stamp.code);
        }

        const auto parts = logformat::splitLine(line);
        const std::string_view tail = logformat::MessageTail(line);
        const std::string_view head = logformat::MessageHead(line);
        FUZZ_CHECK(head.size() <= tail.size());
        FUZZ_CHECK(tail.substr(0, head.size()) == head);
        if (parts) {
            FUZZ_CHECK(parts->message == tail);
            (void)logformat::readTime(parts->timeText);
        }
    }
    return 0;
}
