// The settings as the search reads them (tariff, accounts, holidays, the modem log's strings,
// DateFormat) and a store, both taken from the input (cut at a line "----"), through the command
// line's search in every format. Every run ends with status 0 or 1, all formats agree on it, a
// success prints a whole document, and neither the settings file nor the store changes.
#include "check.h"
#include "scratch.h"

#include "cli/Cli.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

class FixedClock : public logformat::Clock {
public:
    logformat::LocalDateTime now() const override {
        return {logformat::makeDate(2000, 9, 15), logformat::makeTime(12, 0, 0)};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [settingsText, store] =
        fuzzing::storeAndLog(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto dir = fuzzing::scratchDirectory();
    fuzzing::writeFile(dir / "Dialmeter.ini", settingsText);
    fuzzing::writeFile(dir / "Modem.dat", store);
    static const FixedClock clock;
    const cli::Environment env{clock, engine::LocaleConventions::english()};

    const std::vector<std::vector<std::string>> formats = {
        {"--format=text"}, {"--format=csv"}, {"--format=csv", "--totals"}, {"--format=json"}};
    int firstStatus = -1;
    for (const auto& format : formats) {
        std::vector<std::string> arguments = {"search", "--dir=" + dir.string(), "--from=2000-01-01",
                                              "--to=2000-12-31"};
        arguments.insert(arguments.end(), format.begin(), format.end());
        std::ostringstream out, err;
        const int status = cli::runCli(arguments, out, err, env);
        FUZZ_CHECK(status == 0 || status == 1);
        FUZZ_CHECK(firstStatus < 0 || status == firstStatus);
        firstStatus = status;
        const std::string text = out.str();
        if (status == 0) {
            FUZZ_CHECK(!text.empty() && text.back() == '\n');
            if (format[0] == "--format=json")
                FUZZ_CHECK(text.front() == '{' && text.substr(text.size() - 2) == "}\n");
        } else {
            // A failure says why on standard error.
            FUZZ_CHECK(!err.str().empty());
        }
    }
    FUZZ_CHECK(fuzzing::readFile(dir / "Dialmeter.ini") == settingsText);
    FUZZ_CHECK(fuzzing::readFile(dir / "Modem.dat") == store);
    return 0;
}
