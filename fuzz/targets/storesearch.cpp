// The period search over a store taken from the input, with a small tariff: it ends, its rows
// and totals are whole, and it never changes the store.
#include "check.h"
#include "scratch.h"
#include "search/PeriodSearch.h"
#include "settings/Settings.h"
#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Serves as the fixed configuration for the whole process: the inputs vary the store, while these
// settings stay the same.
struct Tariff {
    Tariff() {
        ini.setIniName((fuzzing::scratchDirectory() / "Dialmeter.ini").string());
        // Each row is section, key, value. The two cost bands meet without a gap: 11:59:59 ends
        // the 1.25 band and 12:00:00 starts the 2.5 one. The holiday falls inside the searched
        // period.
        const char* entries[][3] = {
            {"General", "DllVersion", "5"},
            {"General", "PreConnect", "Dialing"},
            {"General", "DecNumber", "2"},
            {"General", "PhoneMonthly", "1250"},
            {"General", "FreeTime", "60"},
            {"Phone", "PreConnectFee", "15"},
            {"ISP", "ConnectString", "Connection established"},
            {"ISP", "DisconnectString", "Hanging up"},
            {"ISP", "DateFormat", "mm-dd-yyyy"},
            {"General", "PhoCoIndex", "2"},
            {"1", "Name", "Default"},
            {"1", "TF", "00:00:00"},
            {"1", "TT", "11:59:59"},
            {"1", "Cost", "1.25"},
            {"2", "Name", "Default"},
            {"2", "TF", "12:00:00"},
            {"2", "TT", "23:59:59"},
            {"2", "Cost", "2.5"},
            {"General", "ISPFeeIdx", "1"},
            {"ISP1", "Acc", "Home"},
            {"ISP1", "Monthly", "500"},
            {"ISP1", "Charges", "3600"},
            {"General", "HollydayIndex", "1"},
            {"HollydayList", "1", "25/12/2000"},
        };
        for (const auto& entry : entries)
            ini.WriteINI(entry[0], entry[1], entry[2]);
    }
    winglue::Ini ini;
    // Must stay declared after ini, because members are built in declaration order and this one is
    // constructed from it, before the constructor body names the file and writes the entries.
    settings::Settings settings{ini};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input only. Its constructor creates the scratch directory, so its
    // destructor runs before the exit handler that removes that directory.
    static Tariff tariff;
    const std::string_view store(reinterpret_cast<const char*>(data), size);
    const auto path = fuzzing::scratchDirectory() / "Modem.dat";
    fuzzing::writeFile(path, store);
    try {
        search::PeriodSearch run(tariff.settings, search::RefreshVar(tariff.settings, 5), path,
                                 {logformat::makeDate(1999, 1, 1), logformat::makeDate(2001, 12, 31)},
                                 engine::LocaleConventions::english());
        run.run();
        FUZZ_CHECK(run.finished());
        // The values are discarded; reading every cell exercises the access itself.
        for (std::size_t r = 0; r < run.rows().size(); ++r)
            for (int c = 0; c < int(search::ColumnCount); ++c)
                (void)run.rows().cell(r, c);
        // An upper bound of one per input byte, so an empty store must report 0.
        FUZZ_CHECK(run.passedOver().count <= size);
    } catch (const winglue::RuntimeError&) {
        // An amount out of range is reported, never wrapped.
    }
    // Outside the try, so the store is also compared after a search that threw.
    FUZZ_CHECK(fuzzing::readFile(path) == store);
    return 0;
}
