#pragma once

#include "engine/LocaleConventions.h"
#include "search/PeriodCommands.h"
#include "search/RowTable.h"
#include "settings/Money.h"
#include "settings/Settings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace search {

// The settings a search works with, reloaded at its start: the general page's fields and the
// values the main window keeps in memory.
struct SearchInput {
    std::string logFile;
    std::string connectString;
    std::string disconnectString;
    std::string dateFormat;
    std::string phoneMonthly; // as typed; empty counts as 0
    int decNumber = 0;        // 0 to 4
    int ispFreeMinutes = 0;   // per calendar month
    int phoneFreeSeconds = 0; // at the start of every call

    int accountCount = 0;
    std::string formatNumber;
    std::string shortNumber;
    int feeEntryCount = 0;
    std::string preConnect;
    engine::Money ispDialFee;
    engine::Money phoneDialFee;

    // Major version of the Internet library as the tray monitor recorded it; from 5 on, dial
    // lines carry "-" and the connection's name.
    int dllVersion = 0;
};

// Reloads the settings a search needs. The number formats follow the number of decimals, as the
// general page derives them whenever its decimals box is set.
SearchInput RefreshVar(engine::Settings& settings, int dllVersion);

// DllVersion as recorded by the tray monitor, read strictly: RuntimeError 13 when missing or not
// a number.
int readDllVersion(engine::Settings& settings);

// The label texts a finished search leaves on the Cost page.
struct SearchTotals {
    std::string telponMonthly; // lblTelponMonthly
    std::string telponUsage;   // lblTelponUsage
    std::string ispMonthly;    // lblISPMonthly
    std::string ispUsage;      // lblISPUsage
    std::string total;         // lblTotal, currency format
    std::string totalHour;     // lblTotalHour, "hh:mm:ss"
};

// Lines of the store the search could not read (no blank, no point, an unreadable date or
// time). They are passed over; nothing in the store changes.
struct PassedOverLines {
    std::size_t count = 0;
    std::size_t firstLineNumber = 0; // 1-based; 0 when none
    std::string firstLine;
};

// One search of the session store over a period: pairs dial, connect and disconnect lines into
// calls, prices them and fills the rows and the totals. It runs in steps so that a window can
// show its progress and stay responsive; the store is read once, front to back.
class PeriodSearch {
public:
    // Opens the store; RuntimeError 53 when it does not exist, 75 when it cannot be read.
    PeriodSearch(engine::Settings& settings, SearchInput input, const std::filesystem::path& store,
                 Period period, engine::LocaleConventions locale);
    ~PeriodSearch();
    PeriodSearch(const PeriodSearch&) = delete;
    PeriodSearch& operator=(const PeriodSearch&) = delete;

    // Reads up to maxLines lines; false once the search has finished.
    bool step(std::size_t maxLines = 4096);
    void run();
    bool finished() const;
    // How far the reading has come, 0 to 1, by bytes of the store.
    double progress() const;

    const RowTable& rows() const;
    int64_t calls() const;
    // Filled when the search has finished.
    const SearchTotals& totals() const;
    const PassedOverLines& passedOver() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace search
